/*
 * Checks the calibration certificate from record to finished file. The layout tests fill a
 * FichaCalibracao, a DadosTabela and a ConfiguracoesCertificado with the helpers, build the PDF
 * through gerar and read it back as words with font, size and position, or as a rendered image
 * where lines and logos matter. Expected positions are in points from the bottom left of a page
 * 595.28 by 841.89 pt, whose 36 pt side margins leave a frame 523.28 pt wide. Other tests go
 * through ServicoEmissao with scripted dialogs and a temporary register, and check the target
 * path, the message boxes and what is left on disk.
 */
#include "certificate/gerar_certificado.h"
#include "core/arquivo_calibracao.h"
#include "core/ficha_calibracao.h"
#include "emission/interlocutor_dialogos.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"
#include "unit/test_pdf_leitura.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace qpc;
using qpc::teste::PaginaLida;
using qpc::teste::PdfLido;
using ::testing::HasSubstr;

namespace {

const QString fixturas = QString(QPC80_FIXTURES) + "/certificado/";

// Some values are chosen for how they print: n_serie "12.34" looks like a number but has no unit
// and keeps its point, while faixa_indicacao "0.5" gets a comma, and the client's name holds an
// ampersand and angle brackets that have to print as typed. The instrument type selects the texts
// whose keys begin with "man_".
void preencher(FichaCalibracao& r)
{
    const std::pair<const char*, const char*> valores[] = {
        {"n_certificado", "123/2026"},
        {"resp_tecnico", "Maria Souza"},
        {"data_calibracao", "05/03/2026"},
        {"data_emissao", "06/03/2026"},
        {"fabricante", "Fab Ltda"},
        {"modelo", "M-1"},
        {"n_serie", "12.34"},
        {"n_identificacao", "ID-9"},
        {"faixa_indicacao", "0.5"},
        {"resolucao", "0.001"},
        {"n_serie_ger", "QPC1234567"},
        {"certificado_gerador", "CERT0001"},
        {"validate_certificado", "01/01/2027"},
        {"tag_procedimento", "PROC-PRESSAO01"},
        {"tipo_inst_calibrado", "Manômetro de pressão"},
        {"unidade", "bar"},
        {"modelo_gerador", "QPC-80"},
        {"pressao_low", "1.5"},
        {"pressao_high", "-0.25"},
        {"memoria", "MEM2"},
        {"4ma", "4.0"},
        {"20ma", "20.0"},
        {"nome_cliente", "A & B <Ltda>"},
        {"endereco_cliente", "Rua X, 10"},
        {"solicitante", "Fulano"},
        {"endereco_solicitante", "Rua Y"},
    };
    for (const auto& [k, v] : valores)
        r.definir(k, QString::fromUtf8(v));
}

// Starts from the default settings and turns on the flags named in ligados. Each standard text is
// replaced by one that contains its own key, so a test can tell from the page which text was
// printed, and the bold tags show whether mark-up is carried out or printed.
ConfiguracoesCertificado conf(std::initializer_list<const char*> ligados = {})
{
    ConfiguracoesCertificado c = configuracoes_padrao();
    for (const char* k : ligados)
        c.valores[k] = 1;
    c.valores["nome_emissor"] = "Laboratório Exemplo";
    c.valores["end_emissor"] = "Rua das Flores, 100";
    c.valores["info1"] = "Telefone 5555";
    c.valores["info2"] = "Rede 777";
    for (auto& [chave, texto] : c.textos)
        texto = QString("texto %1 com <b>negrito</b>").arg(chave);
    return c;
}

// Replaces the text stored under an existing key. A key that is not in textos changes nothing and
// raises no error, so a misspelt one would leave the text set by conf in place.
void definir_texto(ConfiguracoesCertificado& c, const QString& chave, const QString& texto)
{
    for (auto& [k, t] : c.textos)
        if (k == chave)
            t = texto;
}

// Height comes before width in the parameters. png is left at its default, so the picture is read
// from caminho unless the test puts bytes there itself.
LogoCertificado logo(const QString& caminho, int altura, int largura)
{
    LogoCertificado l;
    l.caminho = caminho;
    l.altura = altura;
    l.largura = largura;
    return l;
}

// The first row is fixed and the others count up from 1, so tabela(3) has the rows 007, 1 and 2,
// and with two rows or more the last one starts with linhas - 1. There is at least one row, even
// for linhas of 0; a test that wants an empty table has to clear it.
DadosTabela tabela(int linhas = 2)
{
    DadosTabela t;
    t.linhas.push_back(ler_linha({"007", "1.003", "-0.012", "0.1"}));
    for (int i = 1; i < linhas; ++i)
        t.linhas.push_back(ler_linha({QString::number(i), "1.50", "OFF", "0.2"}));
    return t;
}

PdfLido gerar(const FichaCalibracao& r, const DadosTabela& t, const ConfiguracoesCertificado& c)
{
    PdfLido pdf(Gerar_certificado(r, t, c).montar());
    EXPECT_TRUE(pdf.valido());
    return pdf;
}

QByteArray ler_bytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether a rendered page has a dark pixel at (or just around) a point.
bool escuro(const QImage& img, double x_pt, double y_pt, double dpi)
{
    // PDF points count up from the bottom and image rows count down from the top, so y is turned
    // round: at 144 dpi k is 2, and y_pt 743.89 lands on row (841.89 - 743.89) * 2 = 196. Two rows
    // on either side are tried too, since a thin line may be rounded onto a neighbour. The point
    // has to lie at least 2 rows inside the image.
    const double k = dpi / 72.0;
    const int x = static_cast<int>(x_pt * k);
    const int y = static_cast<int>((841.89 - y_pt) * k);
    for (int dy = -2; dy <= 2; ++dy)
        if (qGray(img.pixel(x, y + dy)) < 128)
            return true;
    return false;
}

// The first and last columns and rows (in pixels) of the red pixels in the
// `largura` x `altura` corner of a rendered page; x1 is -1 when there are
// none.
std::array<int, 4> vermelhos(const QImage& img, int largura, int altura, int limite)
{
    // The minima start far above the pixel indexes and the maxima at -1, so the first hit sets all
    // four. Both ends are included, so a width is x1 + 1 - x0. A higher limite also takes edge
    // pixels that are blended with the white page. The corner searched has to lie inside the
    // image.
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            const QRgb px = img.pixel(x, y);
            if (qRed(px) > 200 && qGreen(px) < limite && qBlue(px) < limite) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    return {x0, x1, y0, y1};
}

} // namespace

TEST(Certificado, PrintsEachSectionOnlyWhenItsFlagIsOn)
{
    // Texts that must appear and texts that must not, for the flags turned on. In the first case
    // no flag is on, so even the word "texto", which begins the standard texts, has to be missing.
    // In the last, "tr_" would betray a text meant for another instrument type, and an opening
    // bold tag would be mark-up printed as text.
    const struct {
        std::initializer_list<const char*> ligados;
        std::vector<const char*> presentes;
        std::vector<const char*> ausentes;
    } casos[] = {
        {{},
         {"Certificado de Calibração", "N° 123/2026", "Padrão (bar)", "Teste (bar)", "Erro (bar)",
          "Maria Souza", "Responsável Técnico", "Data de Calibração: 05/03/2026",
          "Data de Emissão: 06/03/2026", "Laboratório Exemplo", "Rua das Flores, 100", "Telefone 5555",
          "Rede 777"},
         {"Incerteza (bar)", "Mensurando", "Cliente:", "Solicitante:", "PROCEDIMENTO", "RESULTADOS",
          "NOTAS:", "PADRÕES", "Tag do Procedimento:", "texto"}},
        {{"chk_cli"}, {"Cliente: A & B <Ltda>", "Endereço: Rua X, 10"}, {"Solicitante:", "Rua Y"}},
        {{"chk_solicitante"}, {"Solicitante: Fulano", "Endereço: Rua Y"}, {"Cliente:", "Rua X"}},
        {{"chk_inctz", "chk_proc", "chk_resul_1", "chk_resul_2", "chk_inctz_txt", "chk_notas", "chk_pad"},
         {"Incerteza (bar)", "0,1", "PROCEDIMENTO DE CALIBRAÇÃO:", "texto man_proc_txts com negrito",
          "RESULTADOS DA CALIBRAÇÃO:", "texto man_res1_txts", "texto man_res2_txts", "texto man_inctz_txts",
          "NOTAS:", "texto man_nts_txts", "PADRÕES UTILIZADOS:",
          "N° Série Modelo Validade Certificado Memória", "QPC1234567 QPC-80 01/01/2027 CERT0001 MEM2"},
         {"tr_", "<b>"}},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        PdfLido pdf = gerar(r, tabela(), conf(c.ligados));
        ASSERT_EQ(pdf.paginas.size(), 1u);
        const QString texto = pdf.paginas[0].texto();
        for (const char* p : c.presentes)
            EXPECT_TRUE(pdf.paginas[0].contem(QString::fromUtf8(p))) << p << "\n" << texto.toStdString();
        for (const char* a : c.ausentes)
            EXPECT_FALSE(texto.contains(QString::fromUtf8(a))) << a;
    }
}

// The type is compared as a whole and with its case: the same words with a small "m" count as
// another type, like an empty one, and take the "tr_" texts.
TEST(Certificado, OnlyTheExactGaugeTypeTakesTheGaugeTexts)
{
    const struct {
        const char* tipo;
        const char* familia;
    } casos[] = {
        {"Manômetro de pressão", "man_"}, {"Transmissor de pressão", "tr_"},
        {"Pressostato", "tr_"},           {"", "tr_"},
        {"manômetro de pressão", "tr_"},
    };
    for (const auto& c : casos) {
        FichaCalibracao r;
        preencher(r);
        r.definir("tipo_inst_calibrado", QString::fromUtf8(c.tipo));
        PdfLido pdf = gerar(r, tabela(), conf({"chk_proc", "chk_notas"}));
        const QString outra = QString(c.familia) == "man_" ? "tr_" : "man_";
        EXPECT_TRUE(pdf.paginas[0].contem(QString("texto %1proc_txts").arg(c.familia))) << c.tipo;
        EXPECT_TRUE(pdf.paginas[0].contem(QString("texto %1nts_txts").arg(c.familia))) << c.tipo;
        EXPECT_FALSE(pdf.paginas[0].texto().contains(outra)) << c.tipo;
    }
}

TEST(Certificado, DataGridPutsAnOddFirstItemAloneAndCommasOnlyBehindUnits)
{
    // Text starts 6 pt inside its cell: column 1 at 36 + 6 = 42 pt, column 2 half a frame (523.28
    // / 2 = 261.64) further, at 303.64 pt.
    const double col1 = 36 + 6, col2 = 36 + 261.64 + 6;
    // Three items put the first alone in row 0 and the other two side by side in row 1; four items
    // fill two rows of two. Values followed by the unit have their point turned into a comma, as
    // in "0,5 bar", while the serial number keeps "12.34".
    const struct {
        std::initializer_list<const char*> ligados;
        // label, column (1 or 2), row (from 0)
        std::vector<std::tuple<const char*, int, int>> posicoes;
    } casos[] = {
        {{"chk_tag", "chk_tipo", "chk_unidade"},
         {{"Tag do Procedimento:", 1, 0}, {"Tipo do Instrumento Calibrado:", 1, 1}, {"Unidade:", 2, 1}}},
        {{"chk_tag", "chk_tipo", "chk_unidade", "chk_low"},
         {{"Tag do Procedimento:", 1, 0},
          {"Tipo do Instrumento Calibrado:", 2, 0},
          {"Unidade:", 1, 1},
          {"Pressão Low:", 2, 1}}},
        {{"chk_low", "chk_high", "chk_fab", "chk_mod", "chk_num_ser", "chk_num_ident", "chk_faixa_ind",
          "chk_res", "chk_4ma", "chk_20ma"},
         {{"Pressão Low: 1,5 bar", 1, 0},
          {"Pressão High: -0,25 bar", 2, 0},
          {"Fabricante: Fab Ltda", 1, 1},
          {"Modelo: M-1", 2, 1},
          {"N° de Série: 12.34", 1, 2},
          {"N° de Identificação: ID-9", 2, 2},
          {"Faixa de Indicação: 0,5 bar", 1, 3},
          {"Resolução: 0,001 bar", 2, 3},
          {"4 mA: 4,0 bar", 1, 4},
          {"20 mA: 20,0 bar", 2, 4}}},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        PdfLido pdf = gerar(r, tabela(), conf(c.ligados));
        const PaginaLida& p = pdf.paginas[0];
        const auto primeiro = p.achar(QString::fromUtf8(std::get<0>(c.posicoes.front())));
        ASSERT_TRUE(primeiro);
        for (const auto& [rotulo, coluna, linha] : c.posicoes) {
            const auto w = p.achar(QString::fromUtf8(rotulo));
            ASSERT_TRUE(w) << rotulo << "\n" << p.texto().toStdString();
            EXPECT_NEAR(w->x0, coluna == 1 ? col1 : col2, 0.05) << rotulo;
            EXPECT_NEAR(w->base(), primeiro->base() - 12 * linha, 0.1) << rotulo;
            EXPECT_EQ(p.achar(QString::fromUtf8(rotulo).section(' ', 0, 0))->fonte, "Helvetica-Bold");
        }
    }
    // The value itself is in the regular face.
    PdfLido pdf = gerar(r, tabela(), conf({"chk_low"}));
    EXPECT_EQ(pdf.paginas[0].achar("1,5")->fonte, "Helvetica");
}

TEST(Certificado, ResultsTableShowsCellsAsReadBackWithCommas)
{
    FichaCalibracao r;
    preencher(r);
    for (bool incerteza : {false, true}) {
        PdfLido pdf = gerar(r, tabela(3),
                            conf(incerteza ? std::initializer_list<const char*>{"chk_inctz"}
                                           : std::initializer_list<const char*>{}));
        const PaginaLida& p = pdf.paginas[0];
        const int n = incerteza ? 4 : 3;
        // The table is centred in the frame. Three columns of 79.2 pt take 237.6 pt, so it starts
        // at 36 + 142.84 = 178.84 pt; with the uncertainty as fourth column it is 316.8 pt wide
        // and starts at 139.24 pt. Headings are centred too, so the middle of each lies 39.6 pt
        // into its column.
        const double x0 = 36 + (523.28 - 79.2 * n) / 2;
        const char* cabeca[] = {"Padrão (bar)", "Teste (bar)", "Erro (bar)", "Incerteza (bar)"};
        for (int c = 0; c < 4; ++c) {
            const auto w = p.achar(QString::fromUtf8(cabeca[c]));
            ASSERT_EQ(w.has_value(), c < n) << cabeca[c];
            if (w) {
                EXPECT_NEAR((w->x0 + w->x1) / 2, x0 + 79.2 * c + 39.6, 0.05) << cabeca[c];
            }
        }
        // Cell "007" was read as the whole number 7, "1.003" gets its comma and the text OFF
        // passes unchanged. The fourth column's 0,1 can be searched for alone because the other
        // cells do not contain that sequence, -0,012 included.
        EXPECT_TRUE(p.contem("7 1,003 -0,012"));
        EXPECT_TRUE(p.contem("1 1,50 OFF"));
        EXPECT_EQ(p.contem("0,1"), incerteza);
        EXPECT_FALSE(p.texto().contains("007"));
    }
}

TEST(Certificado, EmptyUnitLeavesEmptyParenthesesAndAnEmptyTableHasItsHeader)
{
    FichaCalibracao r;
    preencher(r);
    // Without a unit the headings keep an empty pair of parentheses. Clearing the rows leaves the
    // header row as the whole table, so the distance measured below comes to 5 + 7.2 + 43.2 + 12 +
    // 10 = 77.4 pt.
    r.definir("unidade", "");
    DadosTabela vazia = tabela();
    vazia.linhas.clear();
    PdfLido pdf = gerar(r, vazia, conf({"chk_low"}));
    const PaginaLida& p = pdf.paginas[0];
    EXPECT_TRUE(p.contem("Padrão () Teste () Erro ()"));
    const auto low = p.achar("Pressão Low: 1,5");
    ASSERT_TRUE(low);
    const auto proxima = p.achar("Padrão ()");
    // Header row alone: 18 pt of row, then the spacer, the 43.2 pt space and
    // the empty signature cell above the technician's name.
    // From the heading's baseline (3 pt padding and 10 pt above it in its
    // 18 pt row) to the name's (10 pt below the top of its line).
    EXPECT_NEAR(proxima->base() - p.achar("Maria Souza")->base(), (18 - 13) + 7.2 + 43.2 + 12 + 10, 0.1);
}

TEST(Certificado, HeaderFooterRuleAndPageNumberSitWhereThePageWantsThem)
{
    FichaCalibracao r;
    preencher(r);
    r.definir("n_certificado", "1<2>&3");
    PdfLido pdf = gerar(r, tabela(), conf());
    const PaginaLida& p = pdf.paginas[0];

    const auto numero = p.achar("Página 1 de 1");
    ASSERT_TRUE(numero);
    EXPECT_NEAR(numero->x1, 527.24, 0.05);
    EXPECT_NEAR(numero->base(), 751.18, 0.1);

    const struct {
        const char* texto;
        double base;
        double tamanho;
        const char* fonte;
    } rodape[] = {{"Laboratório Exemplo", 60, 14, "Helvetica-Bold"},
                  {"Rua das Flores, 100", 48, 9, "Helvetica"},
                  {"Telefone 5555", 39, 9, "Helvetica"},
                  {"Rede 777", 30, 9, "Helvetica"}};
    for (const auto& l : rodape) {
        const auto w = p.achar(QString::fromUtf8(l.texto));
        ASSERT_TRUE(w) << l.texto;
        EXPECT_NEAR((w->x0 + w->x1) / 2, 297.64, 0.05) << l.texto;
        EXPECT_NEAR(w->base(), l.base, 0.1) << l.texto;
        EXPECT_NEAR(w->tamanho, l.tamanho, 0.01) << l.texto;
        EXPECT_EQ(w->fonte, l.fonte) << l.texto;
    }

    // Title and number, centred in the 60 pt band whose lower edge is at
    // 841.89 - 76 - 22; the record's mark-up characters print as typed.
    const auto titulo = p.achar("Certificado de Calibração");
    const auto n = p.achar("N° 1<2>&3");
    ASSERT_TRUE(titulo && n);
    // The band runs from 803.89 down to 743.89 and is padded by 3 pt at top and bottom, which
    // leaves 54 pt. Title and number need 1.2 times their sizes, 26.4 + 16.8 = 43.2 pt, and the
    // remaining 10.8 pt is split above and below, so the content starts at 795.49 and the title's
    // baseline is at 773.49.
    const double topo_conteudo = 803.89 - 3 - (54 - 43.2) / 2;
    EXPECT_NEAR(titulo->base(), topo_conteudo - 22, 0.1);
    EXPECT_NEAR(n->base(), topo_conteudo - 26.4 - 14, 0.1);
    EXPECT_NEAR(titulo->tamanho, 22, 0.01);
    EXPECT_NEAR(n->tamanho, 14, 0.01);
    // The title's cell starts after the first fifth of the frame, which is the logo's: 36 + 104.66
    // + 6 = 146.66 pt.
    EXPECT_NEAR(titulo->x0, 36 + 523.28 / 5 + 6, 0.05);

    // The footer's rule and the header's line below the band.
    const QImage img = pdf.imagem(0, 144);
    // The points at 40 and 555 lie just inside the margins and those at 30 and 566 just outside,
    // so both lines are seen to span the frame and to stop at its ends.
    for (double x : {40.0, 297.0, 555.0}) {
        EXPECT_TRUE(escuro(img, x, 74, 144)) << x;
        EXPECT_TRUE(escuro(img, x, 743.89, 144)) << x;
    }
    for (double x : {30.0, 566.0}) {
        EXPECT_FALSE(escuro(img, x, 74, 144)) << x;
        EXPECT_FALSE(escuro(img, x, 743.89, 144)) << x;
    }

    // Base-14 fonts, referenced, not embedded.
    std::vector<std::string> nomes;
    for (const auto& f : pdf.documento().fonts()) {
        EXPECT_FALSE(f.is_embedded()) << f.name();
        nomes.push_back(f.name());
    }
    EXPECT_THAT(nomes, ::testing::UnorderedElementsAre("Helvetica", "Helvetica-Bold"));
}

TEST(Certificado, TwoPagesNumberEachPageAndTheSignatureMovesWhole)
{
    FichaCalibracao r;
    preencher(r);
    // The first row count that needs a second page: the table still fits
    // the first, the signature block does not.
    for (int linhas = 20; linhas < 60; ++linhas) {
        PdfLido pdf = gerar(r, tabela(linhas), conf());
        if (pdf.paginas.size() == 1)
            continue;
        ASSERT_EQ(pdf.paginas.size(), 2u);
        const auto a = pdf.paginas[0].achar("Página 1 de 2"), b = pdf.paginas[1].achar("Página 2 de 2");
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(a->x1, b->x1, 0.01);
        EXPECT_NEAR(a->base(), b->base(), 0.01);
        for (const char* t :
             {"Maria Souza", "Responsável Técnico", "Data de Calibração:", "Data de Emissão:"}) {
            EXPECT_FALSE(pdf.paginas[0].contem(QString::fromUtf8(t))) << t;
            EXPECT_TRUE(pdf.paginas[1].contem(QString::fromUtf8(t))) << t;
        }
        // Rows after the fixed first one are numbered from 1, so linhas - 1 is the last row;
        // finding it on page 1 shows that the table did not move with the signature.
        EXPECT_TRUE(pdf.paginas[0].contem(QString("%1 1,50 OFF").arg(linhas - 1)));
        EXPECT_TRUE(pdf.paginas[1].contem("N° 123/2026"));
        // The line above the name came along: right above it on page 2.
        const auto nome = pdf.paginas[1].achar("Maria Souza");
        const QImage img = pdf.imagem(1, 144);
        // The signature's line is dark at 100 pt and missing at 250 pt, so what is found is the
        // short line over the name and not a rule across the frame.
        EXPECT_TRUE(escuro(img, 100, nome->y1 + 1.5, 144));
        EXPECT_FALSE(escuro(img, 250, nome->y1 + 1.5, 144));
        return;
    }
    FAIL() << "nenhum certificado de duas páginas";
}

TEST(Certificado, AStandardTextRunsOntoTheNextPageUnderTheFooter)
{
    FichaCalibracao r;
    preencher(r);
    // Every footer line set: the footer's fonts are drawn between the two
    // halves of the text, and the text's own must be set again after them.
    ConfiguracoesCertificado c = conf({"chk_proc"});
    QStringList palavras;
    for (int i = 0; i < 1500; ++i)
        palavras << QString("p%1").arg(i);
    for (const char* chave : {"man_proc_txts", "tr_proc_txts"})
        definir_texto(c, chave, palavras.join(' '));
    PdfLido pdf = gerar(r, tabela(), c);
    ASSERT_GE(pdf.paginas.size(), 2u);
    // proxima moves on only when the word it waits for turns up, so if p700 were lost the count
    // would stop at 700 and miss 1500. Page indexes start at 0, so the last word is expected on
    // the second page.
    int proxima = 0;
    size_t pagina_da_ultima = 0;
    for (size_t pg = 0; pg < pdf.paginas.size(); ++pg)
        for (const auto& w : pdf.paginas[pg].palavras)
            if (w.texto == QString("p%1").arg(proxima)) {
                ++proxima;
                pagina_da_ultima = pg;
            }
    EXPECT_EQ(proxima, 1500);
    EXPECT_EQ(pagina_da_ultima, 1u);
    EXPECT_TRUE(pdf.paginas[1].contem("Rede 777"));
}

// Around a page break (28 to 36 one-line rows with no settings) the
// signature moves with its space: nothing is drawn across the frame in the
// 43.2 pt above its line, on whichever page it lands.
TEST(Certificado, SignatureAlwaysHasItsSpaceAboveIt)
{
    FichaCalibracao r;
    preencher(r);
    const double dpi = 144, k = dpi / 72;
    std::set<size_t> paginas_vistas;
    for (int linhas = 28; linhas <= 36; ++linhas) {
        PdfLido pdf = gerar(r, tabela(linhas), configuracoes_padrao());
        size_t pagina = 0;
        while (pagina < pdf.paginas.size() && !pdf.paginas[pagina].contem("Responsável Técnico"))
            ++pagina;
        ASSERT_LT(pagina, pdf.paginas.size()) << linhas;
        paginas_vistas.insert(pagina);
        const QImage img = pdf.imagem(static_cast<int>(pagina), dpi);
        const auto pixel_y = [&](double y_pt) { return static_cast<int>((841.89 - y_pt) * k); };

        // The line: the first dark pixel under the header's rule, left of
        // the centred results table.
        int linha = -1;
        // x = 40 pt is inside the frame but well left of the table, which starts at 178.84 pt with
        // three columns. The scan begins at 742.5, which is 1.39 pt below the rule at 743.89, so
        // the rule itself is not taken for the signature's line.
        for (int y = pixel_y(742.5); y < img.height() && linha < 0; ++y)
            if (qGray(img.pixel(static_cast<int>(40 * k), y)) < 128)
                linha = y;
        ASSERT_GE(linha, 0) << linhas;
        const double linha_pt = 841.89 - linha / k;
        EXPECT_LE(linha_pt, 743.89 - 43.2) << linhas;
        int escuros = 0;
        // The strip ends before the row right above the line, which may hold its smoothed edge.
        // Dark pixels are counted over the full frame, 36 to 559.28 pt, so a table row reaching
        // into the space would show.
        for (int y = pixel_y(linha_pt + 43.2); y < linha - 1; ++y)
            for (int x = static_cast<int>(36 * k); x < static_cast<int>(559.28 * k); ++x)
                escuros += qGray(img.pixel(x, y)) < 128;
        EXPECT_EQ(escuros, 0) << linhas << " linhas, página " << pagina + 1;
    }
    // The range crosses the break: some land on the first page, some on the
    // second.
    EXPECT_EQ(paginas_vistas, (std::set<size_t>{0, 1}));
}

// A hand-edited file's whole number past 64 bits prints with its digits.
TEST(Certificado, IntegerPast64BitsFromAFilePrintsItsDigits)
{
    const ConteudoCalibracao lido =
        ler_arquivo_calibracao(QString(QPC80_FIXTURES) + "/calibracao/inteiro_enorme.qpcx");
    FichaCalibracao r;
    for (const auto& [chave, valor] : lido.ficha)
        r.definir(chave, valor);
    DadosTabela t;
    for (const QStringList& l : lido.linhas)
        t.linhas.push_back(ler_linha(l));
    PdfLido pdf = gerar(r, t, configuracoes_padrao());
    // Twenty digits wrap inside their 79.2 pt column.
    const QString texto = pdf.paginas[0].texto().remove(' ');
    // With the blanks gone, the wrapped pieces and the neighbouring cells run together, so the
    // expected text is one whole row: 18446744073709551616, then -18446744073709551617, then
    // 1500.0 with its comma.
    EXPECT_TRUE(texto.contains("18446744073709551616-184467440737095516171500,0")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("e+19"));
}

// Runs the check alone, without an emission. The callback answers nullopt to whatever pair of
// texts it is given, so the warnings depend on just the three arguments.
QStringList verificacao(const FichaCalibracao& r, const DadosTabela& t, const ConfiguracoesCertificado& c)
{
    return Gerar_certificado(r, t, c).verificar([](const QString&, const QString&) { return std::nullopt; });
}

// A title that would wrap past the 60 pt row is set smaller, 1 pt at a
// time down to 12, so the number stays above the header's rule; the check
// says so.
TEST(Certificado, TitleIsSetSmallerUntilTitleAndNumberFitTheHeader)
{
    const QString longo = QString("Certificado de Calibração ").repeated(8).trimmed();
    // tamanho is the size asked for and impresso the one expected. One line of title may be as
    // wide as three fifths of the frame less padding, 523.28 * 3 / 5 - 12 = 301.97 pt. Two lines
    // at 16 pt need 38.4 pt plus 16.8 pt for the number, more than the 54 pt of the band. A size
    // below 12 that fits, like 10, is left as it is, and the long title stops at 12 though it
    // still does not fit.
    const struct {
        QString titulo;
        int tamanho;
        int impresso;
        bool cabe;
    } casos[] = {
        {"Certificado de Calibração", 22, 22, true},
        {"Certificado de Calibração", 26, 25, true},
        {"Certificado de Calibração de Pressão", 22, 17, true},
        {longo, 22, 12, false},
        {"Certificado de Calibração", 10, 10, true},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 em %2").arg(c.titulo).arg(c.tamanho).toStdString());
        ConfiguracoesCertificado conf_titulo = conf();
        conf_titulo.valores["titulo_txt"] = c.titulo.toStdString();
        conf_titulo.valores["tam_txt"] = c.tamanho;
        PdfLido pdf = gerar(r, tabela(), conf_titulo);
        const PaginaLida& p = pdf.paginas[0];
        const auto palavra = p.achar("Certificado");
        const auto numero = p.achar("N° 123/2026");
        ASSERT_TRUE(palavra && numero);
        EXPECT_NEAR(palavra->tamanho, c.impresso, 0.01);
        EXPECT_NEAR(palavra->x0, 36 + 523.28 / 5 + 6, 0.05);
        EXPECT_NEAR(numero->tamanho, 14, 0.01);
        if (c.cabe) {
            // The whole line, descender included, above the 1 pt rule.
            EXPECT_GT(numero->y0, 743.89 + 0.5);
            EXPECT_LT(palavra->y1, 803.89);
        }
        if (c.cabe && c.impresso < c.tamanho) {
            // The largest size that fits: on one line, which 1 pt more
            // would wrap (two lines of 16 pt or more never fit the row).
            const auto inteiro = p.achar(c.titulo);
            ASSERT_TRUE(inteiro);
            EXPECT_NEAR(inteiro->y0, palavra->y0, 0.01);
            EXPECT_GT((inteiro->x1 - inteiro->x0) * (c.impresso + 1) / c.impresso, 523.28 * 3 / 5 - 12);
        }

        const QString aviso = QString("O título não cabe no cabeçalho no tamanho %1; será impresso em %2")
                                  .arg(c.tamanho)
                                  .arg(c.impresso);
        const QStringList avisos = verificacao(r, tabela(), conf_titulo);
        if (c.impresso == c.tamanho)
            EXPECT_FALSE(avisos.join('\n').contains("O título")) << avisos.join('\n').toStdString();
        else
            EXPECT_TRUE(avisos.contains(c.cabe ? aviso : aviso + " e, mesmo assim, não cabe"))
                << avisos.join('\n').toStdString();
    }
}

// A footer line wider than the page is set smaller, half a point at a
// time down to 6, so both its ends stay between the margins.
TEST(Certificado, FooterLineIsSetSmallerUntilItFitsBetweenTheMargins)
{
    const QString largo = QString("Rua das Flores, 100 - Bairro Industrial - Cidade Exemplo - Estado - CEP "
                                  "12345-678 - Telefone (11) 5555-5555 - Rede exemplo.com.br - Filial Norte");
    const struct {
        const char* chave;
        const char* rotulo;
        QString texto;
        double tamanho;
        double impresso;
        bool cabe;
    } casos[] = {
        {"end_emissor", "Endereço", largo, 9, 0, true},
        {"nome_emissor", "Nome",
         "Laboratório de Calibração de Instrumentos de Pressão e Temperatura Exemplo Ltda", 14, 0, true},
        {"info2", "Informação 2", (largo + " ").repeated(3), 9, 6, false},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        ConfiguracoesCertificado conf_rodape = conf();
        conf_rodape.valores[c.chave] = c.texto.toStdString();
        PdfLido pdf = gerar(r, tabela(), conf_rodape);
        const PaginaLida& p = pdf.paginas[0];
        const QStringList palavras = c.texto.split(' ', Qt::SkipEmptyParts);
        // A line is found by its first eight words and its last three. The text for info2 is the
        // same sentence three times over, so the last match of those three words is asked for, not
        // the first; it gives the right end of the line.
        const auto linha = p.achar(palavras.mid(0, 8).join(' '));
        ASSERT_TRUE(linha);
        const QString fim = palavras.mid(palavras.size() - 3).join(' ');
        const auto ultima = p.achar(fim, p.vezes(fim) - 1);
        ASSERT_TRUE(ultima);
        const double tamanho = linha->tamanho;
        if (c.cabe) {
            EXPECT_NEAR((linha->x0 + ultima->x1) / 2, 297.64, 0.1);
            EXPECT_LT(tamanho, c.tamanho);
            EXPECT_GE(linha->x0, 36 - 0.05);
            EXPECT_LE(ultima->x1, 559.28 + 0.05);
            // The largest half-point step that fits: half a point more
            // would not.
            EXPECT_GT((ultima->x1 - linha->x0) * (tamanho + 0.5) / tamanho, 523.28);
            EXPECT_NEAR(tamanho * 2, std::round(tamanho * 2), 0.01);
        } else {
            EXPECT_NEAR(tamanho, c.impresso, 0.01);
        }
        // The warning is built with the size measured on the page, so the check and the printed
        // line have to agree. A size of 8.5 is written as "8,5".
        const QString aviso =
            QString("A linha \"%1\" do rodapé não cabe entre as margens no tamanho %2; será "
                    "impressa em %3")
                .arg(QString::fromUtf8(c.rotulo), QString::number(c.tamanho),
                     QString::number(tamanho).replace('.', ','));
        EXPECT_TRUE(verificacao(r, tabela(), conf_rodape)
                        .contains(c.cabe ? aviso : aviso + " e, mesmo assim, sai cortada nas bordas"))
            << verificacao(r, tabela(), conf_rodape).join('\n').toStdString();
    }
    // Lines that fit are left alone, and so is the check.
    EXPECT_TRUE(verificacao(r, tabela(), conf()).filter("rodapé").isEmpty());
}

// A logo 10 px wide and 1000 px high (or the other way round) truncates to
// 0 pt on one side; it is drawn 1 pt there, in its place.
TEST(Certificado, ThinLogoIsDrawnOnePointAcross)
{
    // Scaled to 60 pt high, 10 by 1000 px comes to 0.6 pt of width; scaled to 90 pt wide, 1000 by
    // 10 px comes to 0.9 pt of height. Cut to whole points both are 0, and the least size of 1 pt
    // takes over.
    const struct {
        int largura_px, altura_px;
        double largura, altura;
        const char* lado;
    } casos[] = {{10, 1000, 1, 60, "de largura"}, {1000, 10, 90, 1, "de altura"}};
    QTemporaryDir dir;
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lado);
        QImage img(c.largura_px, c.altura_px, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        ConfiguracoesCertificado c_logo = conf();
        // No file is written under this path, so the size and the picture have to come from the
        // bytes.
        c_logo.logo = logo_certificado(dir.filePath("logo.png"), bytes);
        EXPECT_EQ(c_logo.logo->largura, c.largura);
        EXPECT_EQ(c_logo.logo->altura, c.altura);
        PdfLido pdf = gerar(r, tabela(), c_logo);
        // At 576 dpi a point is 8 pixels, so a side of 1 pt can be measured despite its blended
        // edges. The corner searched is 150 by 110 pt, which holds the logo's cell (36 to 140.66
        // pt across) and the band, whose lower edge is 98 pt from the top.
        const double dpi = 576, k = dpi / 72;
        const QImage pagina = pdf.imagem(0, dpi);
        const auto [x0, x1, y0, y1] =
            vermelhos(pagina, static_cast<int>(150 * k), static_cast<int>(110 * k), 100);
        ASSERT_GE(x1, 0) << "logo invisível";
        // Edge pixels blend with the page.
        EXPECT_NEAR((x1 + 1 - x0) / k, c.largura, 0.6);
        EXPECT_NEAR((y1 + 1 - y0) / k, c.altura, 0.6);
        // Centred in its cell, in the middle of the band.
        EXPECT_NEAR((x0 + x1 + 1) / 2.0 / k, 36 + 523.28 / 10, 0.3);
        EXPECT_NEAR(841.89 - (y0 + y1 + 1) / 2.0 / k, 803.89 - 30, 0.3);
        EXPECT_TRUE(verificacao(r, tabela(), c_logo)
                        .contains(QString("O logo (%1 × %2 px) sai no cabeçalho com 1 pt %3 e não pode ser "
                                          "visto no certificado")
                                      .arg(c.largura_px)
                                      .arg(c.altura_px)
                                      .arg(c.lado)));
    }
}

TEST(Certificado, LogoIsDrawnAtItsSizeFromAnyPngTheDecoderReads)
{
    FichaCalibracao r;
    preencher(r);
    // From the file, or from the bytes the settings reader kept.
    // An 8-bit RGB file whose right half is its one transparent colour
    // (libharu's own reading crashed on it).
    for (const auto& [arquivo, decodificado] : {std::pair{"logo_entrelacado.png", false},
                                                {"logo_16bits.png", false},
                                                {"logo_entrelacado.png", true},
                                                {"logo_rgb_cor_transparente.png", false}}) {
        ConfiguracoesCertificado c = conf();
        c.logo = logo(fixturas + arquivo, 45, 90);
        if (decodificado)
            c.logo->png = ler_bytes(fixturas + arquivo);
        PdfLido pdf = gerar(r, tabela(), c);
        const QImage img = pdf.imagem(0, 144);
        // Left half opaque red, right half transparent.
        const auto [x0, x1, y0, y1] = vermelhos(img, 400, 300, 60);
        const double k = 2; // pixels per point
        // The first fifth of the frame is 104.66 pt wide, so a 90 pt logo centred in it starts at
        // 43.33 pt. Its top is the band's 803.89 less 3 pt of padding and half of the 9 pt left
        // over, which is 796.39 pt. The red half is 45 pt wide, half the logo.
        const double esquerda = 36 + (523.28 / 5 - 90) / 2, topo = 803.89 - 3 - (54 - 45) / 2.0;
        EXPECT_NEAR(x0 / k, esquerda, 1) << arquivo;
        EXPECT_NEAR((x1 + 1) / k, esquerda + 45, 1) << arquivo;
        EXPECT_NEAR(841.89 - y0 / k, topo, 1) << arquivo;
        EXPECT_NEAR(841.89 - (y1 + 1) / k, topo - 45, 1) << arquivo;
        // esquerda + 67 lies in the transparent half, 45 to 90 pt from the logo's left edge; it
        // must show the white page, not a painted background.
        EXPECT_GT(qGray(img.pixel(static_cast<int>((esquerda + 67) * k),
                                  static_cast<int>((841.89 - topo + 20) * k))),
                  250)
            << arquivo;
    }
}

TEST(Certificado, FileNameAndPathRules)
{
    // Milliseconds are written as six digits, 123 as 123000 and 1 as 001000, and left out when
    // they are zero.
    const struct {
        QTime hora;
        const char* nome;
    } nomes[] = {{QTime(14, 7, 9, 0), "2024-03-05_14-07-09.pdf"},
                 {QTime(14, 7, 9, 123), "2024-03-05_14-07-09-123000.pdf"},
                 {QTime(0, 0, 0, 1), "2024-03-05_00-00-00-001000.pdf"}};
    for (const auto& c : nomes)
        EXPECT_EQ(Gerar_certificado::nome_arquivo(QDateTime(QDate(2024, 3, 5), c.hora)), c.nome);

    // A setting that ends in .pdf, in small or capital letters, is the target itself; otherwise it
    // is a folder to which the name is added. Only the end counts, so "a.pdf.d" is a folder. An
    // empty setting gives "/n.pdf" here, but an emission asks for a file in that case (see "pasta
    // vazia" below).
    const struct {
        const char* pasta;
        const char* caminho;
    } caminhos[] = {{"C:/certificados/certs", "C:/certificados/certs/n.pdf"},
                    {"C:/certificados/x.pdf", "C:/certificados/x.pdf"},
                    {"C:/certificados/X.PDF", "C:/certificados/X.PDF"},
                    {"", "/n.pdf"},
                    {"C:/certificados/a.pdf.d", "C:/certificados/a.pdf.d/n.pdf"}};
    for (const auto& c : caminhos)
        EXPECT_EQ(Gerar_certificado::caminho_destino(c.pasta, "n.pdf"), c.caminho);
}

namespace {

// The window's emission with its checks let through: these cases are about
// the target, the layout and the file.
class InterlocutorSemVerificacao : public InterlocutorDialogos {
public:
    using InterlocutorDialogos::InterlocutorDialogos;
    // Answers yes when the check has warnings, so an emission goes on and they do not add to the
    // boxes that the tests count.
    bool seguir_com_avisos(const QStringList&) override { return true; }
};

// An install folder whose register takes every row without a word.
struct Instalacao {
    teste::BancoTemporario banco;
    Instalacao() { banco.executar(teste::BancoTemporario::esquema()); }
    QString pasta() const { return banco.pasta(); }
};

// Runs one emission through the service, with the dialogs answered by the script the test has set
// up. A null cf makes the service read config.json from the install folder itself. ao_gravar
// receives the path once the file is written, and what it throws ends in an error box.
void emitir(const Instalacao& instalacao, const FichaCalibracao& r, const DadosTabela& t,
            const ConfiguracoesCertificado* cf, std::function<void(const QString&)> ao_gravar)
{
    InterlocutorSemVerificacao interlocutor(nullptr, std::move(ao_gravar));
    ServicoEmissao(instalacao.pasta(), interlocutor).emitir(r, t, QString(), cf);
}

} // namespace

TEST(Certificado, EmissionSettlesTheTargetAndReportsEveryOutcome)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // The default file name comes from the clock, so the time is fixed: 14:07:09.123 gives a name
    // ending in 14-07-09-123000.pdf.
    teste::RelogioFixo relogio(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)));
    const struct {
        const char* nome;
        QString pasta;
        bool chk_pasta;
        // There are two levels: an empty outer value means that no dialog may open, while a filled
        // outer one with an empty inner value means that the dialog opens and the user cancels.
        std::optional<std::optional<QString>> escolha; // none: no dialog expected
        QString esperado;                              // empty: no file
        const char* caixa;                             // error box text, or null
    } casos[] = {
        {"pasta", d, false, std::nullopt, d + "/2024-03-05_14-07-09-123000.pdf", nullptr},
        {"pasta .pdf", d + "/fixo.pdf", false, std::nullopt, d + "/fixo.pdf", nullptr},
        {"escolhido", d, true, std::optional<QString>(d + "/escolhido.pdf"), d + "/escolhido.pdf", nullptr},
        {"sem extensão", d, true, std::optional<QString>(d + "/sem_extensao"), d + "/sem_extensao.pdf",
         nullptr},
        {"cancelado", d, true, std::optional<QString>(), QString(), nullptr},
        {"pasta vazia", "", false, std::optional<QString>(d + "/raiz.pdf"), d + "/raiz.pdf", nullptr},
        {"pasta vazia cancelada", "", false, std::optional<QString>(), QString(), nullptr},
        {"pasta inexistente", d + "/nao/existe", false, std::nullopt, QString(), "Errno"},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        // A register of its own: each case issues the same number.
        const Instalacao instalacao;
        teste::DialogosRoteirizados dialogos;
        if (c.escolha)
            dialogos.escolher(*c.escolha);
        ConfiguracoesCertificado cf = conf();
        cf.valores["pasta"] = c.pasta.toStdString();
        cf.valores["chk_pasta"] = c.chk_pasta ? 1 : 0;
        std::vector<QString> salvos;
        emitir(instalacao, r, tabela(), &cf, [&](const QString& p) { salvos.push_back(p); });

        ASSERT_EQ(dialogos.escolhas.size(), c.escolha ? 1u : 0u) << c.nome;
        if (c.escolha) {
            ASSERT_EQ(dialogos.escolhas[0].filtros.size(), 1) << c.nome;
            EXPECT_EQ(dialogos.escolhas[0].filtros[0].descricao, "Arquivo PDF");
            EXPECT_EQ(dialogos.escolhas[0].filtros[0].padrao, "*.pdf");
        }
        if (c.caixa) {
            ASSERT_EQ(dialogos.caixas.size(), 1u) << c.nome;
            EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
            EXPECT_EQ(dialogos.caixas[0].titulo, "");
            EXPECT_THAT(dialogos.caixas[0].texto.toStdString(), HasSubstr(c.caixa));
        } else {
            EXPECT_TRUE(dialogos.caixas.empty()) << c.nome;
        }
        if (c.esperado.isEmpty()) {
            EXPECT_TRUE(salvos.empty()) << c.nome;
        } else {
            EXPECT_EQ(salvos, std::vector<QString>{c.esperado}) << c.nome;
            QFile f(c.esperado);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.nome;
            EXPECT_TRUE(f.readAll().startsWith("%PDF-")) << c.nome;
            // The certificate is removed so that the folder must be empty after the case; a
            // temporary file left over, or a file made in spite of a cancel, then shows in the
            // listing.
            f.remove();
        }
        EXPECT_TRUE(QDir(d).entryList(QDir::Files).isEmpty()) << c.nome;
    }
}

TEST(Certificado, FailuresShowTheirTextAndLeaveAnEarlierCertificateAlone)
{
    QTemporaryDir dir;
    const QString alvo = dir.path() + "/existente.pdf";
    QFile::remove(alvo);
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    QFile lixo(dir.path() + "/quebrado.png");
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é uma imagem");
    lixo.close();

    // The order matters: the cases share the target, and the last one really writes it. A failing
    // case placed after it would find that PDF instead of the old content and fail the check on
    // the first bytes.
    const struct {
        const char* nome;
        std::function<void(ConfiguracoesCertificado&)> preparar;
        bool toast_falha;
        const char* texto;
        bool gravado;
    } casos[] = {
        {"marcação",
         [](ConfiguracoesCertificado& c) {
             // The flag is turned on so that the text with the bad mark-up is laid out at all, and
             // "man_" is the family that the record's instrument type selects.
             c.valores["chk_proc"] = 1;
             definir_texto(c, "man_proc_txts", "<i>itálico</i>");
         },
         false, "Marcação inválida", false},
        {"título", [](ConfiguracoesCertificado& c) { c.valores["tam_txt"] = "grande"; }, false, "tam_txt",
         false},
        {"logo", [&](ConfiguracoesCertificado& c) { c.logo = logo(lixo.fileName(), 60, 60); }, false,
         "Não foi possível ler a imagem", false},
        {"toast", [](ConfiguracoesCertificado&) {}, true, "toast indisponível", true},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        const Instalacao instalacao;
        teste::DialogosRoteirizados dialogos;
        ConfiguracoesCertificado cf = conf();
        cf.valores["pasta"] = alvo.toStdString();
        c.preparar(cf);
        emitir(instalacao, r, tabela(), &cf, [&](const QString&) {
            // Thrown after the file was written: the error is shown, but the certificate stays.
            if (c.toast_falha)
                throw std::runtime_error("toast indisponível");
        });
        ASSERT_EQ(dialogos.caixas.size(), 1u) << c.nome;
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
        EXPECT_EQ(dialogos.caixas[0].titulo, "");
        EXPECT_THAT(dialogos.caixas[0].texto.toStdString(), HasSubstr(c.texto)) << c.nome;
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().startsWith("%PDF-"), c.gravado) << c.nome;
        // Two files belong here, the target and the broken picture; a third would be a leftover of
        // the write.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << c.nome;
    }
}

TEST(Certificado, EmissionReadsTheSettingsFirstAndReportsTheirFailures)
{
    // caixas lists the boxes in order of appearance. A missing config.json is just a warning and
    // the emission goes on with defaults, while a logo that cannot be decoded or a title size that
    // is not a number stops it before a file is written. The value 2 for chk_cli counts as on,
    // like 1.
    const struct {
        const char* nome;
        const char* config; // null: no config.json
        struct Caixa {
            TipoCaixa tipo;
            const char* titulo;
            const char* texto;
        };
        std::vector<Caixa> caixas;
        bool gravado;
    } casos[] = {
        {"sem arquivo", nullptr, {{TipoCaixa::aviso, "", "Arquivo não encontrado: config.json"}}, true},
        {"logo inválido",
         R"({"img_base64": "***", "tk_vars": {"pasta": "PASTA"}})",
         {{TipoCaixa::erro, "Erro ao ler as configurações de relatório", "base64"}},
         false},
        {"título ilegível",
         R"({"tk_vars": {"pasta": "PASTA", "tam_txt": "grande"}})",
         {{TipoCaixa::erro, "", "tam_txt"}},
         false},
        {"certo", R"({"tk_vars": {"pasta": "PASTA", "chk_cli": 2}})", {}, true},
    };
    teste::RelogioFixo relogio(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        QTemporaryDir dir;
        const Instalacao instalacao;
        const QString pasta = instalacao.pasta();
        if (c.config) {
            QFile f(pasta + "config.json");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QString::fromUtf8(c.config).replace("PASTA", dir.path()).toUtf8());
        }
        teste::DialogosRoteirizados dialogos;
        // Without a config.json the folder is empty and the file is chosen.
        dialogos.escolher(dir.path() + "/escolhido.pdf");
        std::vector<QString> salvos;
        emitir(instalacao, r, tabela(), nullptr, [&](const QString& p) { salvos.push_back(p); });
        ASSERT_EQ(dialogos.caixas.size(), c.caixas.size()) << c.nome;
        for (size_t i = 0; i < c.caixas.size(); ++i) {
            EXPECT_EQ(dialogos.caixas[i].tipo, c.caixas[i].tipo) << c.nome;
            EXPECT_EQ(dialogos.caixas[i].titulo, c.caixas[i].titulo) << c.nome;
            EXPECT_THAT(dialogos.caixas[i].texto.toStdString(), HasSubstr(c.caixas[i].texto)) << c.nome;
        }
        EXPECT_EQ(salvos.size(), c.gravado ? 1u : 0u) << c.nome;
        if (!salvos.empty()) {
            PdfLido pdf(ler_bytes(salvos[0]));
            ASSERT_TRUE(pdf.valido()) << c.nome;
            // Only the two cases that write a file get here: with the defaults the client is left
            // out, with chk_cli set it is printed.
            EXPECT_EQ(pdf.paginas[0].contem("Cliente: A & B <Ltda>"), c.config != nullptr) << c.nome;
        }
    }
}

namespace {

// Every word of every page with its font, size, left edge and baseline.
QStringList paginas_lidas(const PdfLido& pdf)
{
    // A page heading has no "|" while a word has five fields, and the comparison below tells the
    // two apart by that. Fixed decimals, 2 for the size and 3 for the positions, keep the text in
    // the same form as the stored file.
    QStringList linhas;
    for (size_t p = 0; p < pdf.paginas.size(); ++p) {
        linhas << QString("página %1").arg(p + 1);
        for (const auto& w : pdf.paginas[p].palavras)
            linhas << QString("%1|%2|%3|%4|%5")
                          .arg(w.texto, w.fonte)
                          .arg(w.tamanho, 0, 'f', 2)
                          .arg(w.x0, 0, 'f', 3)
                          .arg(w.base(), 0, 'f', 3);
    }
    return linhas;
}

} // namespace

// A long certificate with every section against the pages the layout engine
// made before it drew pages as it went and kept tables as row ranges: same
// words on the same pages at the same places.
TEST(Certificado, LongTableKeepsEveryWordOfEveryPageWhereItWas)
{
    FichaCalibracao r;
    preencher(r);
    ConfiguracoesCertificado c = conf(
        {"chk_inctz",     "chk_cli",       "chk_solicitante", "chk_tag",     "chk_tipo",    "chk_unidade",
         "chk_low",       "chk_high",      "chk_fab",         "chk_mod",     "chk_num_ser", "chk_num_ident",
         "chk_faixa_ind", "chk_res",       "chk_proc",        "chk_resul_1", "chk_resul_2", "chk_notas",
         "chk_pad",       "chk_inctz_txt", "chk_4ma",         "chk_20ma"});
    QString longo;
    for (int i = 0; i < 12; ++i)
        longo += "Texto justificado com <b>negrito</b> e <font size=12>maior</font> que quebra linhas. ";
    definir_texto(c, "man_proc_txts", longo);
    // A cell with blanks and one wider than its column take the whole layout.
    DadosTabela t = tabela(300);
    t.linhas[7][1].texto = "dois valores";
    t.linhas[8][1].texto = "1234567890123456789012345";
    c.logo = logo(fixturas + "logo_entrelacado.png", 45, 90);
    const QStringList feitas = paginas_lidas(gerar(r, t, c));

    // What came out, for a look when it differs.
    QFile saida(QDir::temp().filePath("longo_paginas.txt"));
    if (saida.open(QIODevice::WriteOnly))
        saida.write((feitas.join('\n') + '\n').toUtf8());
    QFile f(fixturas + "longo_paginas.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "feitas em " << saida.fileName().toStdString();
    const QStringList esperadas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(esperadas.filter(QRegularExpression("^página ")).size(), 8);
    ASSERT_EQ(feitas.size(), esperadas.size());
    for (int i = 0; i < feitas.size(); ++i) {
        const QStringList a = feitas[i].split('|'), b = esperadas[i].split('|');
        ASSERT_EQ(a.size(), b.size()) << feitas[i].toStdString();
        if (a.size() == 1) {
            EXPECT_EQ(a[0], b[0]);
            continue;
        }
        EXPECT_EQ(a.mid(0, 3), b.mid(0, 3)) << feitas[i].toStdString() << " / " << esperadas[i].toStdString();
        EXPECT_NEAR(a[3].toDouble(), b[3].toDouble(), 0.01) << feitas[i].toStdString();
        EXPECT_NEAR(a[4].toDouble(), b[4].toDouble(), 0.01) << feitas[i].toStdString();
    }
}

// An 8-bit PNG whose side chunk fails its checksum: libpng only complains,
// libharu takes the complaint for an error; the logo is drawn all the same.
TEST(Certificado, PngWithABadSideChunkIsEncodedAgainAndDrawn)
{
    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgba(255, 0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buffer, "png"));
    // Before IEND, so the complaint comes after the image data: a tEXt
    // chunk with a wrong checksum.
    const QByteArray texto = "Comment\0x";
    QByteArray pedaco;
    // A PNG chunk is a four-byte length with the highest byte first, a four-letter type, the data
    // and a four-byte checksum. The data is short, so its length fits in the last of the four
    // bytes.
    pedaco.append(char(0)).append(char(0)).append(char(0)).append(static_cast<char>(texto.size()));
    pedaco.append("tEXt").append(texto).append("\0\0\0\0", 4);
    // IEND has no data and takes 12 bytes (length, type and checksum), so the new chunk goes in 12
    // bytes before the end.
    png.insert(png.size() - 12, pedaco);

    FichaCalibracao r;
    preencher(r);
    ConfiguracoesCertificado c = conf();
    c.logo = logo("logo_texto_ruim.png", 45, 90);
    c.logo->png = png;
    PdfLido pdf = gerar(r, tabela(), c);
    ASSERT_EQ(pdf.paginas.size(), 1u);
    const QImage pagina = pdf.imagem(0, 144);
    // The opaque half lands in the logo cell, as red.
    const double esquerda = 36 + (523.28 / 5 - 90) / 2, topo = 803.89 - 3 - (54 - 45) / 2.0;
    const QRgb px =
        pagina.pixel(static_cast<int>((esquerda + 20) * 2), static_cast<int>((841.89 - topo + 20) * 2));
    EXPECT_GT(qRed(px), 200);
    EXPECT_LT(qGreen(px), 60);
}

// libharu aborts the whole process on PNG data that fails to decode, so such
// data must stop at our own check with the decoder's reason.
TEST(Certificado, BrokenPngLogoEndsTheEmissionWithItsReason)
{
    const QByteArray bom = ler_bytes(fixturas + "logo_entrelacado.png");
    QByteArray checksum = bom;
    // The last 12 bytes are IEND and the 4 before them the checksum of the chunk ahead, so the
    // byte at size - 20 lies in what that checksum covers. XOR with 0x55 changes it for certain,
    // and the checksum no longer matches.
    checksum[checksum.size() - 20] = static_cast<char>(checksum[checksum.size() - 20] ^ 0x55);
    // Half a file, a file with one changed byte, and one whose first six bytes are those of a GIF;
    // the last has to be told from a damaged PNG by its reason.
    const struct {
        const char* nome;
        QByteArray bytes;
        const char* motivo;
    } casos[] = {
        {"cortado", bom.left(bom.size() / 2), "Não foi possível ler a imagem"},
        {"dados trocados", checksum, "Não foi possível ler a imagem"},
        {"não é PNG", QByteArray("GIF89a") + bom.mid(6), "não é uma imagem PNG"},
    };
    FichaCalibracao r;
    preencher(r);
    for (const auto& c : casos) {
        ConfiguracoesCertificado cf = conf();
        cf.logo = logo(QString("logo_%1.png").arg(c.nome), 45, 90);
        cf.logo->png = c.bytes;
        try {
            Gerar_certificado(r, tabela(), cf).montar();
            ADD_FAILURE() << c.nome;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.motivo)) << c.nome;
        }
    }
}
