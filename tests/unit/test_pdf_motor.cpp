/*
 * Lays out small flows of paragraphs, tables, images and spacers, reads the finished PDF back with
 * poppler and compares word boxes, page breaks and pixels with values worked out by hand. Layout
 * tests mostly go through `montar`, then `linhas`, which rebuilds the text lines from the loose
 * words poppler returns. The code page, markup and error tests call their functions directly, and
 * the drawing tests work on a document and its canvas. The literals 36, 76, 523.28 and 661.09
 * repeat the default frame's left, bottom, width and height, so a change to the default geometry
 * has to be carried into them.
 */
#include "certificate/pdf/documento.h"
#include "certificate/pdf/espaco.h"
#include "certificate/pdf/grupo_junto.h"
#include "certificate/pdf/imagem.h"
#include "certificate/pdf/marcacao.h"
#include "certificate/pdf/montador.h"
#include "certificate/pdf/paragrafo.h"
#include "certificate/pdf/tabela.h"
#include "certificate/pdf/tela.h"
#include "certificate/pdf/winansi.h"
#include "unit/test_pdf_leitura.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

using namespace qpc::pdf;
using qpc::teste::PaginaLida;
using qpc::teste::PdfLido;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Top edge of the default frame, 737.09 pt above the page bottom: a bottom edge at 76 plus a
// height of 661.09. Expected baselines are counted down from here.
constexpr double topo_quadro = 76 + 661.09;

// Lays the flow out in a fresh document and returns the result already parsed. `PdfLido` keeps its
// own copy of the bytes, so the result outlives the local document and layouter.
PdfLido montar(std::vector<ElementoPtr> fluxo, Geometria g = {})
{
    Documento doc;
    Montador m(g);
    return PdfLido(m.montar(doc, std::move(fluxo)));
}

// Words grouped by line (same baseline), top to bottom.
std::vector<std::vector<qpc::teste::PalavraLida>> linhas(const PaginaLida& p)
{
    // The key is the baseline rounded to a tenth of a point, so tiny differences between words of
    // one line do not split it: 700.04 and 699.98 both become 700.0. `std::greater` puts the
    // highest baseline first, which is the top line because y grows upwards.
    std::map<double, std::vector<qpc::teste::PalavraLida>, std::greater<>> por_base;
    for (const auto& w : p.palavras)
        por_base[std::round(w.base() * 10) / 10].push_back(w);
    std::vector<std::vector<qpc::teste::PalavraLida>> r;
    for (auto& [base, ws] : por_base) {
        // Sorted by left edge so that `front()` and `back()` of a line are its leftmost and
        // rightmost words, whatever order poppler gave them in. The width checks rely on this.
        std::sort(ws.begin(), ws.end(), [](const auto& a, const auto& b) { return a.x0 < b.x0; });
        r.push_back(ws);
    }
    return r;
}

// Flattens runs to a compact text for comparison: "b10:x;" is a bold run of size 10 and "|" a line
// break. The run's text goes in with the last `arg`, so a "%1" inside it is not taken for a
// placeholder.
QString descrever(const std::vector<Trecho>& ts)
{
    QString r;
    for (const Trecho& t : ts)
        r += t.quebra ? QString("|")
                      : QString("%1%2:%3;").arg(t.negrito ? "b" : "").arg(t.tamanho).arg(t.texto);
    return r;
}

} // namespace

TEST(WinAnsi, MapsToTheCodePageWithTheMicroSignAndQuestionMarks)
{
    const struct {
        QString texto;
        QByteArray esperado;
    } casos[] = {
        {"ação °C", QByteArray("a\xE7\xE3o \xB0"
                               "C")},
        {QString::fromUtf8("\u03BCm \u00B5m"), QByteArray("\xB5m \xB5m")},
        {QString::fromUtf8("\u20AC \u2013 \u201Cx\u201D"), QByteArray("\x80 \x96 \x93x\x94")},
        {QString::fromUtf8("\u65E5\u672C \U0001F600 \u0394"), QByteArray("?? ? ?")},
        {QString(), QByteArray()},
    };
    // Into a string that held a longer text before, as a table's cells are.
    std::string curto = "um texto anterior, mais longo que qualquer caso";
    for (const auto& c : casos) {
        EXPECT_EQ(para_winansi(c.texto), c.esperado) << c.texto.toStdString();
        // The overload that writes into an existing string must replace its content and length,
        // not append or leave a tail. The same string serves all the cases, so each one also
        // starts from the previous result, and the last must leave it empty.
        para_winansi(c.texto, curto);
        EXPECT_EQ(curto, c.esperado.toStdString()) << c.texto.toStdString();
    }
}

// Runs without a font tag take the size passed in, 10 here. A "<" or "&" followed by a space is
// plain text, and tag names are read in either case.
TEST(Marcacao, ReadsRunsBreaksSizesAndEntities)
{
    // A numeric entity with too many digits stays as literal text instead of failing: seven
    // decimal digits are read (1114111 is U+10FFFF) but eight are not, and six hexadecimal digits
    // are read but seven are not.
    const struct {
        const char* marcacao;
        const char* esperado;
    } casos[] = {
        {"a <b>b</b> c", "10:a ;b10:b;10: c;"},
        {"x<br/>y<br />z<br>", "10:x;|10:y;|10:z;|"},
        {"<font size=14>g</font><FONT size=\"8\"><B>p</B></FONT><font size='9.5'>q</font>",
         "14:g;b8:p;9.5:q;"},
        {"&amp;&lt;&gt;&quot;&#176;&#xB5;", "10:&<>\"°µ;"},
        {"a < b & c > d", "10:a < b & c > d;"},
        {"", ""},
        // The limits of a number's digits; a line break that ends a tag.
        {"&#1114111;&#12345678;&#x10FFFF;&#x0000041;&#X41;",
         "10:\xF4\x8F\xBF\xBF&#12345678;\xF4\x8F\xBF\xBF&#x0000041;A;"},
        {"<br/\n>x<b\n>y</b><font size = \"7\"\n>z</font>", "|10:x;b10:y;7:z;"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(descrever(interpretar_marcacao(QString::fromUtf8(c.marcacao), 10)),
                  QString::fromUtf8(c.esperado))
            << c.marcacao;
    EXPECT_EQ(escapar_marcacao("A & B <Ltda>"), "A &amp; B &lt;Ltda&gt;");
    // Round trip: escaped text must come back as one plain run, with its tags and its entity shown
    // literally rather than interpreted.
    EXPECT_EQ(descrever(interpretar_marcacao(escapar_marcacao("<b>&amp;</b>"), 9)), "9:<b>&amp;</b>;");
}

TEST(Marcacao, RejectsMalformedMarkupWithAPortugueseReason)
{
    // Each reason is a fragment of the message, which must name the offending tag or entity where
    // there is one. Unlike an overlong number, an unknown named entity is an error, and so is a
    // numeric one for character zero.
    const struct {
        const char* marcacao;
        const char* motivo;
    } casos[] = {
        {"<i>x</i>", "<i> não reconhecida"},
        {"<b>x", "<b> sem </b>"},
        {"x</b>", "</b> sem <b> correspondente"},
        {"<font>x</font>", "sem um tamanho válido"},
        {"<font size=0>x</font>", "fora do intervalo"},
        {"<font size=12>x", "<font> sem </font>"},
        {"x</font>", "</font> sem <font>"},
        {"<b x", "sem \">\""},
        {"&foo; bar", "entidade desconhecida &foo;"},
        {"&#0;", "caractere inválido"},
        {"<ção>x", "<ção> não reconhecida"},
        {"<font size=14.>x</font>", "sem um tamanho válido"},
        {"<font size=\"14'>x</font>", "sem um tamanho válido"},
    };
    for (const auto& c : casos) {
        try {
            interpretar_marcacao(QString::fromUtf8(c.marcacao), 10);
            ADD_FAILURE() << "aceitou " << c.marcacao;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), StartsWith("Marcação inválida no parágrafo"));
            EXPECT_THAT(e.what(), HasSubstr(c.motivo));
        }
    }
    // Markup is parsed in the constructor, so a bad paragraph fails where it is created and not
    // later during layout.
    EXPECT_THROW(Paragrafo("<b>aberto", Estilo{}), std::runtime_error);
}

// Runs the same text justified and left-aligned in a 200 pt frame, so that the two results differ
// only in how the lines are filled.
TEST(Paragrafo, WrapsByMeasuredWidthAndJustifiesAllButTheLastLine)
{
    QString texto;
    // The number is zero-padded to one, two or three digits in turn (palavra0, palavra01,
    // palavra002), which varies the word widths and so the slack that justification has to spread.
    for (int i = 0; i < 30; ++i)
        texto += QString("palavra%1 ").arg(i, i % 3 + 1, 10, QChar('0'));
    texto += "<br/>curta<br/>" + QString(80, 'W') + " fim";
    Geometria g;
    g.quadro_largura = 200;
    const double direita = g.quadro_x + 200;

    for (Alinhamento a : {Alinhamento::justificado, Alinhamento::esquerda}) {
        Estilo e;
        e.alinhamento = a;
        PdfLido pdf = montar({std::make_shared<Paragrafo>(texto, e)}, g);
        ASSERT_EQ(pdf.paginas.size(), 1u);
        const auto ls = linhas(pdf.paginas[0]);
        ASSERT_GT(ls.size(), 6u);
        // Index of the line that starts with "curta", which splits the wrapped words from the
        // overlong one. The -1 for a missing line is stopped by the assertion below, which also
        // makes `ls[curta - 1]` a valid access.
        const int curta = [&] {
            for (size_t i = 0; i < ls.size(); ++i)
                if (ls[i].front().texto == "curta")
                    return static_cast<int>(i);
            return -1;
        }();
        ASSERT_GT(curta, 2);
        for (size_t i = 0; i < ls.size(); ++i) {
            EXPECT_NEAR(ls[i].front().x0, g.quadro_x, 0.05) << i;
            EXPECT_LE(ls[i].back().x1, direita + 0.05) << i;
        }
        // Lines before the forced break fill the width only when justified;
        // the line ended by the break and the last line stay short.
        for (int i = 0; i + 1 < curta; ++i) {
            if (a == Alinhamento::justificado) {
                EXPECT_NEAR(ls[i].back().x1, direita, 0.05) << i;
            }
        }
        EXPECT_LT(ls[curta - 1].back().x1, direita - 5);
        EXPECT_LT(ls.back().back().x1, direita - 5);
        if (a == Alinhamento::esquerda) {
            // At least one left-aligned line must end visibly short of the edge. Otherwise the
            // words would happen to fill the width by themselves and the justified check would
            // prove nothing.
            int curtas = 0;
            for (int i = 0; i + 1 < curta; ++i)
                curtas += ls[i].back().x1 < direita - 3 ? 1 : 0;
            EXPECT_GT(curtas, 0);
        }
        // The word longer than the line is cut into pieces that fit.
        QString ws;
        // The pieces are joined without spaces, so the comparison holds whether or not "fim"
        // shares a line with the last piece, and it fails if a cut drops or repeats a letter.
        for (size_t i = curta + 1; i < ls.size(); ++i)
            for (const auto& w : ls[i])
                ws += w.texto;
        EXPECT_EQ(ws, QString(80, 'W') + "fim");
    }
}

// The column is 79.2 pt wide, and 6 pt of padding on each side leaves 67.2 pt for the text, so the
// two words must take a line each.
TEST(Tabela, TextWiderThanItsFixedColumnWrapsAndTheRowGrows)
{
    auto t = std::make_shared<Tabela>(
        std::vector<std::vector<Tabela::Conteudo>>{{QString("Incerteza (mmH2O)"), QString("x")}},
        std::vector<std::optional<double>>{79.2, 79.2});
    t->grade(0.25).caixa(0.25).alinhar({}, Alinhamento::centro).alinhar_vertical({}, Vertical::meio);
    PdfLido pdf = montar({t, std::make_shared<Paragrafo>("depois", Estilo{})});
    const auto& p = pdf.paginas[0];
    // The table is centred in the frame: two columns make 158.4 pt, which leaves 182.44 pt on each
    // side and puts the left edge at 218.44.
    const double x0 = 36 + (523.28 - 158.4) / 2;
    const auto a = p.achar("Incerteza"), b = p.achar("(mmH2O)"), x = p.achar("x"), d = p.achar("depois");
    ASSERT_TRUE(a && b && x && d);
    EXPECT_GT(a->base(), b->base() + 10);
    for (const auto& w : {*a, *b}) {
        EXPECT_GE(w.x0, x0 + 6 - 0.05);
        EXPECT_LE(w.x1, x0 + 79.2 - 6 + 0.05);
    }
    // The one-line neighbour is centred vertically, so its baseline must fall between the two
    // baselines of the wrapped cell.
    EXPECT_LT(x->base(), a->base());
    EXPECT_GT(x->base(), b->base());
    // Two lines of 12 pt and the paddings make the row 30 pt high; the next
    // line starts below it.
    EXPECT_NEAR(d->base(), topo_quadro - 30 - 10, 0.1);
}

// Rules are not text, so this test renders the page and looks at pixels. Each inner rule is probed
// in the middle of all three columns or rows, so one that stops short fails.
TEST(Tabela, EveryInnerRuleOfTheGridRunsAcrossTheWholeTable)
{
    std::vector<std::vector<Tabela::Conteudo>> celulas(3, std::vector<Tabela::Conteudo>(3, QString()));
    auto t = std::make_shared<Tabela>(std::move(celulas), std::vector<std::optional<double>>(3, 80.0),
                                      std::vector<std::optional<double>>(3, 20.0));
    t->grade(0.5);
    PdfLido pdf = montar({t});
    constexpr double dpi = 144;
    const QImage img = pdf.imagem(0, dpi);
    // Whether anything dark is within 2 px of the point (page points, y up).
    const auto escuro = [&](double x_pt, double y_pt) {
        // At 144 dpi a point is 2 px, so the 2 px search reaches 1 pt to each side, enough to find
        // a 0.5 pt rule despite rounding. Image rows run downwards, hence the subtraction from the
        // page height.
        const int x = static_cast<int>(x_pt * dpi / 72), y = static_cast<int>((841.89 - y_pt) * dpi / 72);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (qGray(img.pixel(x + dx, y + dy)) < 128)
                    return true;
        return false;
    };
    const double x0 = 36 + (523.28 - 240) / 2;
    for (int i = 0; i < 3; ++i) {
        // `i` picks both a column and a row, so the blank check below samples the diagonal cells.
        // Their centres are 10 pt from the nearest rule, well outside the search window.
        const double meio_coluna = x0 + 40 + 80 * i, meio_linha = topo_quadro - 10 - 20 * i;
        for (int regua = 1; regua <= 2; ++regua) {
            EXPECT_TRUE(escuro(meio_coluna, topo_quadro - 20 * regua)) << "horizontal " << regua << ", " << i;
            EXPECT_TRUE(escuro(x0 + 80 * regua, meio_linha)) << "vertical " << regua << ", " << i;
        }
        // The cells themselves stay blank.
        EXPECT_FALSE(escuro(meio_coluna, meio_linha)) << i;
    }
}

TEST(Tabela, SplitsBetweenRowsRepeatingItsFirstRows)
{
    // With 0 the heading may appear on the first page only; with 1 it must open every later page
    // as well.
    for (int repetir : {0, 1}) {
        std::vector<std::vector<Tabela::Conteudo>> dados{{QString("Cabeçalho"), QString("Valor")}};
        for (int i = 0; i < 130; ++i)
            dados.push_back({QString("linha%1").arg(i), QString::number(i)});
        auto t = std::make_shared<Tabela>(std::move(dados), std::vector<std::optional<double>>{120, 80});
        t->grade(0.25).caixa(0.25).repetir_linhas(repetir);
        PdfLido pdf = montar({std::make_shared<Paragrafo>("antes", Estilo{}), t});
        ASSERT_GE(pdf.paginas.size(), 3u);
        // Runs on across the pages: each "linha" word must carry the next number, so a row lost,
        // repeated or out of order at a page break shows up, and the final 130 proves that none is
        // missing at the end.
        int proxima = 0;
        for (size_t pg = 0; pg < pdf.paginas.size(); ++pg) {
            const auto ls = linhas(pdf.paginas[pg]);
            const bool tem_cabeca = pdf.paginas[pg].contem("Cabeçalho");
            EXPECT_EQ(tem_cabeca, pg == 0 || repetir == 1) << pg;
            // The first page is left out because the "antes" paragraph stands above the heading
            // there.
            if (pg > 0 && repetir == 1) {
                EXPECT_EQ(ls.front().front().texto, "Cabeçalho");
            }
            for (const auto& w : pdf.paginas[pg].palavras) {
                EXPECT_GE(w.y0, 76 - 0.05);
                EXPECT_LE(w.y1, topo_quadro + 0.05);
                if (w.texto.startsWith("linha")) {
                    EXPECT_EQ(w.texto, QString("linha%1").arg(proxima++));
                }
            }
        }
        EXPECT_EQ(proxima, 130);
    }
}

// The 600 pt spacer leaves 61.09 pt, room for one 48 pt line but not for two. Loose paragraphs are
// therefore split between the pages, while the group must move as a whole.
TEST(GrupoJunto, MovesTheWholeGroupWhenItDoesNotFitWhatIsLeft)
{
    Estilo grande;
    grande.tamanho = 40;
    grande.entrelinha = 48;
    for (bool junto : {true, false}) {
        std::vector<ElementoPtr> pares{std::make_shared<Paragrafo>("primeiro", grande),
                                       std::make_shared<Paragrafo>("segundo", grande)};
        std::vector<ElementoPtr> fluxo{std::make_shared<Espaco>(600)};
        if (junto)
            fluxo.push_back(std::make_shared<GrupoJunto>(pares));
        else
            fluxo.insert(fluxo.end(), pares.begin(), pares.end());
        PdfLido pdf = montar(fluxo);
        ASSERT_EQ(pdf.paginas.size(), 2u);
        EXPECT_EQ(pdf.paginas[0].contem("primeiro"), !junto);
        EXPECT_TRUE(pdf.paginas[1].contem("segundo"));
        if (junto) {
            // The first baseline lies one font size below the top of the frame, so 40 pt here
            // shows that the moved group starts at the very top of the new page.
            EXPECT_NEAR(pdf.paginas[1].achar("primeiro")->base(), topo_quadro - 40, 0.1);
        }
    }
}

TEST(Montador, ReportsWhatCannotBeLaidOut)
{
    // The 700 pt image is taller than the 661.09 pt frame, so moving it to a new page cannot help
    // and it must be reported. The images are built outside the `try`, so a missing file has to
    // surface during layout, not in the constructor.
    const struct {
        ElementoPtr elemento;
        const char* motivo;
    } casos[] = {
        {std::make_shared<Imagem>(QString(QPC80_FIXTURES) + "/certificado/logo_16bits.png", 100, 700),
         "grande demais para caber numa página"},
        {std::make_shared<Imagem>("/nao/existe.png", 10, 10),
         "Não foi possível ler a imagem /nao/existe.png"},
    };
    for (const auto& c : casos) {
        Documento doc;
        Montador m;
        try {
            m.montar(doc, {c.elemento});
            ADD_FAILURE() << c.motivo;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.motivo));
        }
    }
}

// A status that libharu merely returns, without calling its error handler, must still become an
// exception. The message carries the caller's context and the code in hexadecimal.
TEST(Documento, ReportsAFailureStatusThatWasReturnedWithoutBeingRaised)
{
    Documento doc;
    try {
        doc.verificar(HPDF_INVALID_COMPRESSION_MODE, "compressão");
        ADD_FAILURE() << "a failure status must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Erro ao gerar o PDF (compressão): código 0x1021");
    }
}

// Saving must not close the document: the same canvas goes on drawing, and the second file has to
// hold the old text as well as the new. `concluir` comes before each write.
TEST(Documento, WritesTheWholeFileAgainAfterMoreIsDrawn)
{
    Documento doc;
    Tela tela(doc, doc.nova_pagina(595.28, 841.89));
    tela.texto_esquerda(36, 700, "Helvetica", 10, "primeiro");
    tela.concluir();
    PdfLido antes(doc.gravar());
    tela.texto_esquerda(36, 600, "Helvetica", 10, "segundo");
    tela.linha(36, 590, 200, 590, 0.5);
    tela.concluir();
    PdfLido depois(doc.gravar());
    ASSERT_TRUE(antes.valido());
    ASSERT_TRUE(depois.valido());
    EXPECT_EQ(antes.paginas.at(0).texto(), "primeiro");
    EXPECT_EQ(depois.paginas.at(0).texto(), "primeiro segundo");
}

// Two 400 pt images do not fit in one frame, so three images make three pages. The end callback
// must already receive the total on page 1, so it can run only once the page count is known.
TEST(Montador, CallsThePageCallbacksWithTheNumberAndTheTotal)
{
    std::vector<ElementoPtr> fluxo;
    for (int i = 0; i < 3; ++i)
        fluxo.push_back(
            std::make_shared<Imagem>(QString(QPC80_FIXTURES) + "/certificado/logo_16bits.png", 40, 400));
    Documento doc;
    Montador m;
    std::vector<std::pair<int, int>> fins;
    std::vector<int> inicios;
    m.ao_iniciar_pagina([&](Tela&, int p) { inicios.push_back(p); });
    m.ao_terminar_pagina([&](Tela& t, int p, int n) {
        fins.emplace_back(p, n);
        t.texto_direita(527.24, 751.18, "Helvetica", 9, QString("Página %1 de %2").arg(p).arg(n));
    });
    PdfLido pdf(m.montar(doc, fluxo));
    EXPECT_EQ(inicios, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fins, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_EQ(pdf.paginas.size(), 3u);
    EXPECT_TRUE(pdf.paginas[2].contem("Página 3 de 3"));
}

// At 12 pt a line, 661.09 pt holds 55 lines, so the pages start at linha0, linha55 and linha110.
// The last one has room left for "depois", which must follow there and not open a fourth page.
TEST(Paragrafo, SplitsBetweenLinesAcrossPages)
{
    QString texto;
    for (int i = 0; i < 150; ++i)
        texto += QString("linha%1 texto corrido até o fim<br/>").arg(i);
    Estilo e;
    e.alinhamento = Alinhamento::justificado;
    PdfLido pdf = montar({std::make_shared<Paragrafo>(texto, e), std::make_shared<Paragrafo>("depois", e)});
    ASSERT_EQ(pdf.paginas.size(), 3u);
    int proxima = 0;
    for (const auto& p : pdf.paginas)
        for (const auto& w : p.palavras) {
            EXPECT_GE(w.y0, 76 - 0.05);
            EXPECT_LE(w.y1, topo_quadro + 0.05);
            if (w.texto.startsWith("linha")) {
                EXPECT_EQ(w.texto, QString("linha%1").arg(proxima++));
            }
        }
    EXPECT_EQ(proxima, 150);
    // 55 lines of 12 pt fill a 661 pt frame.
    EXPECT_TRUE(pdf.paginas[1].contem("linha55"));
    EXPECT_FALSE(pdf.paginas[0].contem("linha55"));
    EXPECT_TRUE(pdf.paginas[2].contem("depois"));
}

// Covers words only slightly too long for a line, in a paragraph and in a padded cell, where the
// usable width is 12 pt less than the column.
TEST(Quebra, AWordBetweenOneAndTwoWidthsIsCutAndStaysInside)
{
    Documento medidas;
    // This document has no pages and serves only to measure a letter: a Helvetica W at 10 pt is
    // about 9.44 pt wide.
    const double w = medidas.largura(QByteArray("W"), "Helvetica", 10);
    struct Caso {
        double largura; // of the paragraph or of the table cell
        bool em_celula;
        double fator;
    };
    const Caso casos[] = {{200, false, 1.2}, {200, false, 1.9}, {79.2, true, 1.2}, {79.2, true, 1.9}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message()
                     << c.largura << (c.em_celula ? " célula " : " parágrafo ") << c.fator);
        // Rounded up, so the word is at least `fator` times the full width. For 200 pt and 1.2
        // that is 240 / 9.44, or 26 letters.
        const QString palavra(static_cast<int>(std::ceil(c.fator * c.largura / w)), 'W');
        Geometria g;
        double esquerda = g.quadro_x, direita = g.quadro_x + c.largura;
        ElementoPtr elemento;
        if (c.em_celula) {
            auto t = std::make_shared<Tabela>(std::vector<std::vector<Tabela::Conteudo>>{{palavra}},
                                              std::vector<std::optional<double>>{c.largura});
            t->grade(0.25).alinhar({}, Alinhamento::esquerda);
            elemento = t;
            esquerda = 36 + (523.28 - c.largura) / 2 + 6; // centred table, 6 pt paddings
            direita = esquerda + c.largura - 12;
        } else {
            g.quadro_largura = c.largura;
            elemento = std::make_shared<Paragrafo>(palavra, Estilo{});
        }
        PdfLido pdf = montar({elemento}, g);
        ASSERT_EQ(pdf.paginas.size(), 1u);
        const auto ls = linhas(pdf.paginas[0]);
        // Cut greedily: as many letters as fit on each line.
        const int por_linha = static_cast<int>((direita - esquerda) / w);
        // Ceiling division. The 200 pt line holds 21 letters, so 26 need (26 + 20) / 21 = 2 lines;
        // the cell's 67.2 pt hold 7, so the 16 letters of its 1.9 case need 3.
        EXPECT_EQ(static_cast<int>(ls.size()), (palavra.size() + por_linha - 1) / por_linha);
        EXPECT_GE(ls.size(), 2u);
        QString juntas;
        for (const auto& l : ls)
            for (const auto& p : l) {
                EXPECT_GE(p.x0, esquerda - 0.05);
                EXPECT_LE(p.x1, direita + 0.05);
                juntas += p.texto;
            }
        EXPECT_EQ(juntas, palavra);
    }
}

// A repeated heading must have at least one data row below it on the same page; when only the
// heading would fit, the whole table moves.
TEST(Quebra, ATableIsNeverCutRightAfterItsHeading)
{
    const auto tabela = [] {
        std::vector<std::vector<Tabela::Conteudo>> dados{{QString("Cabeçalho"), QString("Valor")}};
        for (int i = 0; i < 5; ++i)
            dados.push_back({QString("linha%1").arg(i), QString::number(i)});
        auto t = std::make_shared<Tabela>(std::move(dados), std::vector<std::optional<double>>{120, 80});
        t->grade(0.25).repetir_linhas(1);
        return t;
    };
    PdfLido sozinha = montar({tabela()});
    // The row height is measured from two neighbouring baselines of a table laid out alone, so the
    // test does not depend on the paddings.
    const double passo =
        sozinha.paginas[0].achar("linha0")->base() - sozinha.paginas[0].achar("linha1")->base();
    ASSERT_GT(passo, 0);
    // What is left at the foot holds the heading and half a row.
    PdfLido pdf = montar({std::make_shared<Espaco>(661.09 - 1.5 * passo), tabela()});
    ASSERT_EQ(pdf.paginas.size(), 2u);
    EXPECT_FALSE(pdf.paginas[0].contem("Cabeçalho"));
    const auto ls = linhas(pdf.paginas[1]);
    ASSERT_GE(ls.size(), 2u);
    EXPECT_EQ(ls[0].front().texto, "Cabeçalho");
    // The first data row directly under the heading also shows that the heading was not printed
    // twice, once as itself and once as a repetition.
    EXPECT_EQ(ls[1].front().texto, "linha0");
}

// The spacer is taller than a whole frame, yet unlike an image of that height it must neither fail
// nor open a page: at the end of the flow it is simply dropped.
TEST(Quebra, ASpacerThatDoesNotFitAtTheEndMakesNoBlankPage)
{
    PdfLido pdf = montar({std::make_shared<Paragrafo>("texto", Estilo{}), std::make_shared<Espaco>(700)});
    EXPECT_EQ(pdf.paginas.size(), 1u);
}

// Each case throws while the page is in a different unfinished condition. The guard's destructor
// has to bring it back to the outermost graphics state and to page level, or later drawing would
// fail.
TEST(Tela, ASavedStateIsRestoredOnEveryExitOfItsScope)
{
    struct Caso {
        const char* nome;
        std::function<void(Tela&)> desenhar; // fails half-way
    };
    const Caso casos[] = {
        {"an image that cannot be read", [](Tela& t) { t.imagem("/nao/existe/logo.png", 36, 700, 60, 60); }},
        {"inside a text object",
         [](Tela& t) {
             // Calls libharu directly to leave a text object open. Graphics states can be restored
             // only at page level, so the text object has to be ended first; the open path in the
             // next case needs the same.
             t.documento().verificar(HPDF_Page_BeginText(HPDF_GetCurrentPage(t.documento().hpdf())), "texto");
             throw std::runtime_error("falha no meio do texto");
         }},
        {"inside a path",
         [](Tela& t) {
             t.documento().verificar(HPDF_Page_MoveTo(HPDF_GetCurrentPage(t.documento().hpdf()), 0, 0),
                                     "linha");
             throw std::runtime_error("falha no meio da linha");
         }},
        {"inside a state saved by the drawing itself",
         [](Tela& t) {
             // With the guard's own save the depth goes from 1 to 4, so undoing a single save
             // would not be enough.
             t.salvar_estado();
             t.salvar_estado();
             throw std::runtime_error("falha com dois estados salvos");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Documento doc;
        HPDF_Page pagina = doc.nova_pagina(595.28, 841.89);
        Tela tela(doc, pagina);
        // `restaurar` is not reached when the drawing throws, which leaves the work to the
        // destructor during unwinding.
        EXPECT_THROW(
            {
                EstadoSalvo estado(tela);
                c.desenhar(tela);
                estado.restaurar();
            },
            std::runtime_error);
        // A new page starts at depth 1, so this value means that no saved state is left over.
        EXPECT_EQ(HPDF_Page_GetGStateDepth(pagina), 1u);
        EXPECT_EQ(HPDF_Page_GetGMode(pagina), HPDF_GMODE_PAGE_DESCRIPTION);
        // The page goes on being drawn and the document written.
        tela.linha(36, 74, 559.28, 74, 0.5);
        EXPECT_FALSE(doc.gravar().isEmpty());
    }
}
