/*
 * Checks the conformity column, statement and chart of a generated certificate against one example
 * calibration. Each test loads its own Calibracao, so a test may alter its rows without touching
 * the others. The generator gets the table, the flags and, when asked, the declaration before it
 * assembles the PDF. The bytes are then read back in two ways: PdfLido yields words with their
 * positions, while ler_desenho inflates the streams and yields lines and filled rectangles in page
 * points. The chart test derives its scale from the drawn tolerance limits and measures everything
 * else against it.
 */
#include "certificate/gerar_certificado.h"
#include "certificate/grafico_conformidade_pdf.h"
#include "core/arquivo_calibracao.h"
#include "core/ficha_calibracao.h"
#include "unit/test_pdf_leitura.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace qpc;
using qpc::teste::PdfLido;

namespace {

// The numbers expected below belong to this example: class 0,5 over 0 to 10 bar, six points 2 bar
// apart, U = 0,010 bar. Changing the file means recalculating them.
const QString exemplo = QString(QPC80_EXEMPLOS) + "/conformidade-exemplo.qpcx";

struct Calibracao {
    FichaCalibracao ficha;
    DadosTabela tabela;
    ConfiguracaoConformidade conformidade;
};

// Fills an output parameter because ASSERT_TRUE may only be used in a function that returns void.
// A failed assertion leaves this function only, not the test that called it.
void carregar(Calibracao& c)
{
    const ConteudoCalibracao conteudo = ler_arquivo_calibracao(exemplo);
    for (const auto& [chave, valor] : conteudo.ficha)
        c.ficha.definir(chave, valor);
    for (const QStringList& l : conteudo.linhas)
        c.tabela.linhas.push_back(ler_linha(l));
    // Must come before the dereference below: the declaration is optional in a calibration file.
    ASSERT_TRUE(conteudo.objetos.conformidade);
    c.conformidade = *conteudo.objetos.conformidade;
}

// Starts from the default settings and sets the named flags to 1, so a flag that is not named
// keeps its default. The tests without the chart or p_c rely on those two being off by default.
ConfiguracoesCertificado conf(std::initializer_list<const char*> ligados)
{
    ConfiguracoesCertificado c = configuracoes_padrao();
    for (const char* k : ligados)
        c.valores[k] = 1;
    return c;
}

// Builds a fresh generator on each call. The declaration has to be given before g.montar(), and
// with declarar false it is not given at all. The byte comparison in the first test also needs
// equal input to give equal bytes from two separate calls.
QByteArray montar(const Calibracao& c, const ConfiguracoesCertificado& configuracoes, bool declarar)
{
    Gerar_certificado g(c.ficha, c.tabela, configuracoes);
    if (declarar)
        g.declarar_conformidade(c.conformidade, fatores_abrangencia(c.tabela.linhas, {}, "", "bar"));
    return g.montar();
}

// ---- The drawing of the pages, read from their content streams ----

struct Cor {
    double r = 0, g = 0, b = 0;
    // Compares with a margin because the components read from the PDF are decimal text, possibly
    // rounded.
    bool igual(const GraficoConformidadePdf::Cor& c) const
    {
        return std::fabs(r - c.r) < 1e-3 && std::fabs(g - c.g) < 1e-3 && std::fabs(b - c.b) < 1e-3;
    }
};
struct Segmento {
    double x1, y1, x2, y2, espessura;
    Cor cor;
};
// x and y are the corner given to the "re" operator, the lower left one for positive sizes, as PDF
// heights grow upwards.
struct Preenchido {
    double x, y, largura, altura;
    Cor cor;
    double cx() const { return x + largura / 2; }
    double cy() const { return y + altura / 2; }
};
// Gathers the drawing of all streams in file order, without telling which page a shape came from.
struct Desenho {
    std::vector<Segmento> segmentos;
    std::vector<Preenchido> preenchidos;
};

// Lines (m/l), filled rectangles (re f), widths and RGB colours, with the
// state stack: what libharu writes for our drawing calls.
Desenho ler_desenho(const QByteArray& pdf)
{
    // Coordinates are kept as written: the "cm" operator is not interpreted, so shapes must be
    // drawn in the page's own coordinates for their positions to compare with those of the words.
    Desenho d;
    int inicio = 0;
    while ((inicio = pdf.indexOf("stream", inicio)) >= 0) {
        int dados = inicio + 6;
        if (pdf.mid(dados, 2) == "\r\n")
            dados += 2;
        else if (pdf[dados] == '\n')
            dados += 1;
        else {
            // The word was not followed by a line end, so it does not open a stream; the search
            // goes on after it.
            inicio = dados;
            continue;
        }
        const int fim = pdf.indexOf("endstream", dados);
        if (fim < 0)
            break;
        // Skips the 9 letters of "endstream", whose last six would otherwise be found as the next
        // "stream".
        inicio = fim + 9;
        // qUncompress wants the size first; it grows its buffer as needed.
        QByteArray comprimido = QByteArray::fromHex("00100000") + pdf.mid(dados, fim - dados);
        const QByteArray conteudo = qUncompress(comprimido);
        // qUncompress returns an empty array for data that is not zlib-compressed, so such streams
        // are passed over.
        if (conteudo.isEmpty())
            continue;
        // Every stream starts from PDF's initial graphics state: black for both colours and a line
        // width of 1.
        struct Estado {
            Cor traco, preenchimento;
            double espessura = 1;
        } estado;
        std::vector<Estado> pilha;
        std::vector<double> numeros;
        double px = 0, py = 0;
        std::optional<Preenchido> retangulo;
        bool em_texto = false;
        // simplified() turns line breaks and runs of blanks into single spaces, so that the split
        // gives one operand or operator at a time.
        for (const QByteArray& palavra : conteudo.simplified().split(' ')) {
            bool ok = false;
            const double n = palavra.toDouble(&ok);
            if (ok) {
                numeros.push_back(n);
                continue;
            }
            // Operands come before their operator, and arg counts back from the last one. For "10
            // 20 4 6 re", arg(3) is x = 10, arg(2) is y = 20, arg(1) is the width 4 and arg(0) the
            // height 6. Each branch checks the count first, since the unsigned index would wrap
            // around.
            const auto arg = [&](size_t i) { return numeros[numeros.size() - 1 - i]; };
            // Between BT and ET everything is ignored, because a word of the printed text such as
            // "m" or "f" would look like a drawing operator.
            if (palavra == "BT")
                em_texto = true;
            else if (palavra == "ET")
                em_texto = false;
            else if (em_texto) {
            } else if (palavra == "q")
                pilha.push_back(estado);
            else if (palavra == "Q" && !pilha.empty()) {
                estado = pilha.back();
                pilha.pop_back();
            } else if (palavra == "RG" && numeros.size() >= 3)
                estado.traco = {arg(2), arg(1), arg(0)};
            else if (palavra == "rg" && numeros.size() >= 3)
                estado.preenchimento = {arg(2), arg(1), arg(0)};
            else if (palavra == "w" && !numeros.empty())
                estado.espessura = arg(0);
            else if (palavra == "m" && numeros.size() >= 2) {
                px = arg(1);
                py = arg(0);
            } else if (palavra == "l" && numeros.size() >= 2) {
                // The segment takes the width and colour in force now, not at the later stroke
                // operator; PDF wants both set before the path begins. The end becomes the start
                // of a following "l".
                d.segmentos.push_back({px, py, arg(1), arg(0), estado.espessura, estado.traco});
                px = arg(1);
                py = arg(0);
            } else if (palavra == "re" && numeros.size() >= 4)
                retangulo = Preenchido{arg(3), arg(2), arg(1), arg(0), {}};
            else if (palavra == "f" && retangulo) {
                // A rectangle counts only once it is filled, and takes the fill colour of that
                // moment.
                retangulo->cor = estado.preenchimento;
                d.preenchidos.push_back(*retangulo);
                retangulo.reset();
            }
            // Any word that is not a number ends the operand list, so leftovers never reach the
            // next operator.
            numeros.clear();
        }
    }
    return d;
}

// The distinct heights of the horizontal lines drawn in a colour and width
// (longer than the legend's sample of them).
std::vector<double> alturas(const Desenho& d, const GraficoConformidadePdf::Cor& cor, double espessura)
{
    // Heights closer than 0,001 point count once, so a limit drawn in several pieces gives a
    // single entry. After the sort, the lower limit comes first and the upper one last.
    std::vector<double> ys;
    for (const Segmento& s : d.segmentos)
        if (s.cor.igual(cor) && std::fabs(s.espessura - espessura) < 1e-3 && std::fabs(s.y1 - s.y2) < 1e-3 &&
            std::fabs(s.x2 - s.x1) > 15 &&
            std::none_of(ys.begin(), ys.end(), [&](double y) { return std::fabs(y - s.y1) < 1e-3; }))
            ys.push_back(s.y1);
    std::sort(ys.begin(), ys.end());
    return ys;
}

} // namespace

TEST(CertificadoConformidade, ColumnAndStatementReadBackAndNothingChangesWithoutARequest)
{
    Calibracao c;
    carregar(c);
    const QByteArray pdf = montar(c, conf({"chk_inctz", "chk_conformidade_pc"}), true);
    PdfLido lido(pdf);
    ASSERT_TRUE(lido.valido());
    const auto& p = lido.paginas[0];
    const std::string texto = p.texto().toStdString();
    // The last column, after Incerteza, without a unit in its heading.
    EXPECT_TRUE(p.contem("Erro (bar) Incerteza (bar) Conformidade")) << texto;
    EXPECT_FALSE(p.contem("Conformidade (bar)"));
    // The tolerance is 0,05 bar and u = U / k = 0,010 / 2 = 0,005 bar. An Erro of 0,045 lies one u
    // inside the limit, which gives 84,1 %; it is still not conforming, as acceptance ends at 0,05
    // - 0,01 = 0,04. An Erro of 0,060 lies two u outside and gives 2,3 %.
    EXPECT_TRUE(p.contem("6,000 6,045 0,045 0,010 Não conforme (84,1 %)")) << texto;
    EXPECT_TRUE(p.contem("10,000 10,060 0,060 0,010 Não conforme (2,3 %)")) << texto;
    EXPECT_TRUE(p.contem("4,000 4,020 0,020 0,010 Conforme (> 99,9 %)")) << texto;
    const auto cabeca = p.achar("Incerteza (bar) Conformidade");
    const auto decisao = p.achar("Não conforme (84,1 %)");
    ASSERT_TRUE(cabeca && decisao);
    EXPECT_GT(decisao->x0, p.achar("0,045")->x1);

    // The 2,3 % here is the worst case of an accepted point: an Erro right at the acceptance limit
    // is w = U = 2u away from the tolerance, and the normal tail beyond 2u is 2,3 %.
    for (const char* frase :
         {"DECLARAÇÃO DE CONFORMIDADE:", "Resultado: 4 de 6 pontos conformes à especificação.",
          "Os pontos 4 (Padrão 6,000 bar) e 6 (Padrão 10,000 bar) não são conformes.",
          "Especificação: classe 0,5 (erro máximo de ± 0,5 % da faixa de indicação), pedida pelo cliente.",
          "Tolerância: ± 0,5 % da amplitude da Faixa de Indicação (0 a 10 bar, amplitude 10 bar).",
          "banda de guarda w = U", "ILAC-G8:09/2019, 4.2.2", "no máximo 2,3 % (com k = 2)", "JCGM 106:2012"})
        EXPECT_TRUE(p.texto().contains(QString::fromUtf8(frase))) << frase << "\n" << texto;
    // The statement follows the table.
    EXPECT_LT(p.achar("DECLARAÇÃO DE CONFORMIDADE:")->y1, p.achar("10,000 10,060")->y0);

    // p_c and how it is computed only behind the flag.
    PdfLido sem_pc(montar(c, conf({"chk_inctz"}), true));
    EXPECT_TRUE(sem_pc.paginas[0].contem("6,000 6,045 0,045 0,010 Não conforme"));
    EXPECT_FALSE(sem_pc.paginas[0].texto().contains("84,1"));
    EXPECT_FALSE(sem_pc.paginas[0].texto().contains("JCGM"));

    // Without a request the flags change nothing: the same bytes.
    EXPECT_EQ(montar(c, conf({"chk_inctz", "chk_conformidade_pc", "chk_conformidade_grafico"}), false),
              montar(c, conf({"chk_inctz"}), false));
}

TEST(CertificadoConformidade, ChartLimitsAndPointsSitWhereTheirValuesSay)
{
    Calibracao c;
    carregar(c);
    const QByteArray pdf = montar(c, conf({"chk_inctz", "chk_conformidade_grafico"}), true);
    const Desenho d = ler_desenho(pdf);

    // ± 0,05 bar tolerance, ± 0,04 bar acceptance (w = U = 0,01 bar).
    const std::vector<double> tolerancia = alturas(d, GraficoConformidadePdf::COR_TOLERANCIA, 1);
    const std::vector<double> aceitacao = alturas(d, GraficoConformidadePdf::COR_ACEITACAO, 0.75);
    ASSERT_EQ(tolerancia.size(), 2u);
    ASSERT_EQ(aceitacao.size(), 2u);
    // The limits stand at -0,05 and +0,05 bar, 0,1 bar apart. An error of 0,045 is therefore
    // expected 0,095 * escala above the lower limit.
    const double escala = (tolerancia[1] - tolerancia[0]) / 0.1; // points per bar
    ASSERT_GT(escala, 100);
    const auto y = [&](double erro) { return tolerancia[0] + (erro + 0.05) * escala; };
    EXPECT_NEAR(aceitacao[0], y(-0.04), 0.01);
    EXPECT_NEAR(aceitacao[1], y(0.04), 0.01);

    // Each point: a square of its decision's colour at its Erro, with its ±U bar.
    const struct {
        double padrao, erro;
        Decisao decisao;
    } pontos[] = {{0, 0, Decisao::conforme},    {2, 0.01, Decisao::conforme},
                  {4, 0.02, Decisao::conforme}, {6, 0.045, Decisao::nao_conforme},
                  {8, 0.03, Decisao::conforme}, {10, 0.06, Decisao::nao_conforme}};
    std::vector<double> xs;
    for (const auto& ponto : pontos) {
        SCOPED_TRACE(ponto.padrao);
        // Looks for a filled shape 4 points wide at the expected height and in the decision's
        // colour. Requiring it to lie right of the previous point keeps equal colours apart and
        // proves the order along the axis.
        const auto it = std::find_if(d.preenchidos.begin(), d.preenchidos.end(), [&](const Preenchido& f) {
            return std::fabs(f.cy() - y(ponto.erro)) < 0.01 && f.largura == 4 &&
                   f.cor.igual(GraficoConformidadePdf::cor_decisao(ponto.decisao)) &&
                   (xs.empty() || f.cx() > xs.back());
        });
        ASSERT_NE(it, d.preenchidos.end());
        xs.push_back(it->cx());
        // The bar must share the square's centre and run from Erro - U up to Erro + U; one drawn
        // from top to bottom would not match.
        const bool barra = std::any_of(d.segmentos.begin(), d.segmentos.end(), [&](const Segmento& s) {
            return std::fabs(s.x1 - it->cx()) < 0.01 && std::fabs(s.x2 - it->cx()) < 0.01 &&
                   std::fabs(s.y1 - y(ponto.erro - 0.01)) < 0.01 &&
                   std::fabs(s.y2 - y(ponto.erro + 0.01)) < 0.01;
        });
        EXPECT_TRUE(barra);
    }
    // Padrão on a linear axis: equal steps of 2 bar, equal distances.
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i] - xs[i - 1], xs[1] - xs[0], 0.01);
    // The whole chart inside the usable width.
    EXPECT_GT(xs.front(), 36);
    // 595.28 points is the width of an A4 page, so with 36 points off each side the last point
    // must lie left of 559.28.
    EXPECT_LT(xs.back(), 595.28 - 36);

    // Axis titles in the unit, tick labels with the decimal comma, under
    // their own positions.
    PdfLido lido(pdf);
    const auto& p = lido.paginas[0];
    EXPECT_TRUE(p.contem("Padrão (bar)"));
    EXPECT_TRUE(p.contem("Erro (bar)"));
    EXPECT_TRUE(p.contem("Limite de tolerância"));
    EXPECT_TRUE(p.contem("Limite de aceitação"));
    bool achou_dez = false;
    for (const auto& palavra : p.palavras)
        if (palavra.texto == "10" && std::fabs((palavra.x0 + palavra.x1) / 2 - xs.back()) < 0.5)
            achou_dez = true;
    EXPECT_TRUE(achou_dez) << "the tick 10 centred under the point at 10 bar";
    bool achou_marca = false;
    // The label's baseline is expected 2.5 points below the limit line, which centres the digits
    // on it, give or take half a point.
    for (const auto& palavra : p.palavras)
        if (palavra.texto == "0,05" && std::fabs(palavra.base() + 2.5 - tolerancia[1]) < 0.5)
            achou_marca = true;
    EXPECT_TRUE(achou_marca) << "the tick 0,05 beside its height";

    // No chart without its flag.
    EXPECT_TRUE(
        alturas(ler_desenho(montar(c, conf({"chk_inctz"}), true)), GraficoConformidadePdf::COR_TOLERANCIA, 1)
            .empty());
}

TEST(CertificadoConformidade, ChecksListRowsWithoutEvaluationAndASettingWithoutTolerance)
{
    Calibracao c;
    carregar(c);
    // Indexes start at 0 and the warnings count from 1: this empties the Incerteza (column 3) of
    // row 2, and the next line puts a text in the Erro (column 2) of row 3.
    c.tabela.linhas[1][3].texto.clear();
    c.tabela.linhas[2][2] = ler_celula("OFF");
    // A rule that answers every question with no value, as verificar needs one to be passed.
    const auto regra = [](const QString&, const QString&) { return std::optional<QString>(); };
    {
        Gerar_certificado g(c.ficha, c.tabela, conf({"chk_inctz"}));
        g.declarar_conformidade(c.conformidade, fatores_abrangencia(c.tabela.linhas, {}, "", "bar"));
        const QStringList avisos = g.verificar(regra);
        EXPECT_TRUE(
            avisos.contains("Linha 2: sem avaliação na declaração de conformidade (sem Incerteza numérica)."))
            << avisos.join('\n').toStdString();
        EXPECT_TRUE(
            avisos.contains("Linha 3: sem avaliação na declaração de conformidade (sem Erro numérico)."));
        // And the statement names them.
        PdfLido lido(g.montar());
        EXPECT_TRUE(lido.paginas[0].texto().contains(
            "Os pontos 2 (Padrão 2,000 bar) e 3 (Padrão 4,000 bar) ficaram sem avaliação"))
            << lido.paginas[0].texto().toStdString();
    }
    // A blank, not an empty text, so this also checks that spaces alone count as not filled in.
    c.conformidade.percentual = " ";
    Gerar_certificado g(c.ficha, c.tabela, conf({"chk_inctz"}));
    g.declarar_conformidade(c.conformidade, fatores_abrangencia(c.tabela.linhas, {}, "", "bar"));
    const QStringList avisos = g.verificar(regra);
    // On a list, contains wants a whole entry to be equal. The check after it joins the entries
    // first, so that the beginning of a row's warning is enough to find it.
    EXPECT_TRUE(avisos.contains("Declaração de conformidade: A tolerância (%) não foi preenchida."))
        << avisos.join('\n').toStdString();
    // One line for the setting, not one per row as well.
    EXPECT_FALSE(avisos.join('\n').contains("Linha 1: sem avaliação"));
    // Without a request nothing of it is checked.
    EXPECT_TRUE(Gerar_certificado(c.ficha, c.tabela, conf({"chk_inctz"}))
                    .verificar(regra)
                    .filter("conformidade")
                    .isEmpty());
}
