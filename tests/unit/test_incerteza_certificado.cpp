// What the uncertainty budget puts on the certificate and into its checks.

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "certificate/incerteza_certificado.h"
#include "core/ficha_calibracao.h"
#include "unit/test_pdf_leitura.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qpc;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Builds a row by hand with just the fields that the coverage wording and the checks need, so
// these tests do not depend on the calculation.
IncertezaLinha calculada(int k_centesimos, double nu, const char* U = "0.05")
{
    IncertezaLinha l;
    l.calculada = true;
    l.k_centesimos = k_centesimos;
    l.nu_efetivo = nu;
    l.texto = U;
    return l;
}

// Two rows of a gauge in bar: resolution 0.01, U_p = 0.01 (k = 2) and
// s = 0.02 of n = 5 readings: u_c = 0.020817, ν_eff = 4.69 → 4, k = 2.87,
// U = 0.059744 → 0.060 (three decimals in the rows).
OrcamentoIncerteza orcamento_tipo_a()
{
    OrcamentoIncerteza o;
    o.componentes.push_back(componente_padrao(EspecieComponente::padrao));
    o.componentes.back().valor = "0.01";
    // The resolution gets no value here, so the 0.01 has to come from the record that Calibracao
    // fills.
    o.componentes.push_back(componente_padrao(EspecieComponente::resolucao));
    o.componentes.push_back(componente_padrao(EspecieComponente::repetibilidade));
    o.componentes.back().valor = "0.02";
    o.componentes.back().n = "5";
    return o;
}

// The second row is negative and has the larger magnitude, which tells a choice by |P| from a
// choice by signed value. Both rows already hold the U that orcamento_tipo_a gives, so the table
// agrees with that budget until a test changes a cell.
struct Calibracao {
    Calibracao()
    {
        ficha.definir("unidade", "bar");
        ficha.definir("resolucao", "0,01");
        ficha.definir("tipo_inst_calibrado", "Transmissor de pressão");
        tabela.linhas.push_back(ler_linha({"2.000", "2.004", "0.004", "0.060"}));
        tabela.linhas.push_back(ler_linha({"-8.000", "-8.010", "-0.010", "0.060"}));
    }
    FichaCalibracao ficha;
    DadosTabela tabela;
};

// Starts from the default settings, turns on the named flags and replaces the uncertainty text.
// The text is held in a list of pairs, so its key has to be searched for.
ConfiguracoesCertificado configuracoes(const QString& texto, std::initializer_list<const char*> ligados)
{
    ConfiguracoesCertificado c = configuracoes_padrao();
    for (const char* k : ligados)
        c.valores[k] = 1;
    for (auto& [chave, t] : c.textos)
        if (chave == "tr_inctz_txts")
            t = texto;
    return c;
}

// A null o means definir_orcamento is never called, which is a different path from setting an
// empty budget. One test compares the two.
QByteArray montar(const Calibracao& cal, const ConfiguracoesCertificado& c, const OrcamentoIncerteza* o)
{
    Gerar_certificado g(cal.ficha, cal.tabela, c);
    if (o)
        g.definir_orcamento(*o);
    return g.montar();
}

} // namespace

TEST(IncertezaCertificado, TheCoverageWordsForOneOrManyRows)
{
    struct Caso {
        std::vector<IncertezaLinha> linhas;
        const char* k;
        const char* nu;
    };
    // A row that was not calculated, to be passed over in the wording; alone, it must give empty
    // phrases.
    IncertezaLinha sem;
    sem.motivo = "x";
    // The figures use a decimal comma and ν is cut to a whole number, so 27.8 prints as 27.
    // Differing rows give a range, from low to high whatever their order. When finite and infinite
    // ν meet, only a lower bound can be stated, as in "no mínimo 12" for 12.2.
    const Caso casos[] = {
        {{calculada(210, 27.8), sem}, "k = 2,10", "27"},
        {{calculada(205, 50), calculada(210, 27)}, "k entre 2,05 e 2,10", "27 a 50"},
        {{calculada(200, inf), calculada(200, inf)}, "k = 2,00", "infinitos"},
        {{calculada(200, inf), calculada(223, 12.2)}, "k entre 2,00 e 2,23", "no mínimo 12"},
        {{sem}, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.k);
        const FraseAbrangencia f = frase_abrangencia(c.linhas);
        EXPECT_EQ(f.k, QString::fromUtf8(c.k));
        EXPECT_EQ(f.nu, QString::fromUtf8(c.nu));
        // The phrase counts as empty exactly when its probability is empty, which here is the case
        // without calculated rows.
        EXPECT_EQ(f.vazia(), f.p.isEmpty());
    }
    const FraseAbrangencia f = frase_abrangencia({calculada(210, 27)});
    // The value put in place of {k} already contains "k = ", and a mark used twice is filled in
    // both times.
    EXPECT_EQ(preencher_abrangencia("Com {k} e {nu} graus, {p}; {k}.", f),
              "Com k = 2,10 e 27 graus, 95,45 %; k = 2,10.");
    EXPECT_EQ(
        frase_abrangencia_propria(f),
        "A incerteza expandida de medição declarada é a incerteza padrão combinada multiplicada pelo fator "
        "de abrangência k = 2,10, para 27 graus de liberdade efetivos, correspondendo a uma probabilidade "
        "de abrangência de aproximadamente 95,45 %.");
    // One known mark is enough, while braces around another name do not count as a mark.
    EXPECT_TRUE(tem_marcadores_abrangencia("só {p}"));
    EXPECT_FALSE(tem_marcadores_abrangencia("k = 2, {x}"));
}

TEST(IncertezaCertificado, TheTextCarriesTheFactorUsedAndWithoutABudgetNothingChanges)
{
    const Calibracao cal;
    const OrcamentoIncerteza o = orcamento_tipo_a();
    const QString comum = "A incerteza declarada foi calculada conforme o GUM.";

    // Without a budget (or an empty one) the bytes are those of before.
    const ConfiguracoesCertificado c = configuracoes(comum, {"chk_inctz_txt", "chk_orcamento"});
    const OrcamentoIncerteza vazio;
    // The comparison is by bytes and with chk_orcamento on, so neither the flag nor an empty
    // budget may leave a trace in the PDF.
    EXPECT_EQ(montar(cal, c, &vazio), montar(cal, c, nullptr));
    teste::PdfLido antes(montar(cal, c, nullptr));
    EXPECT_TRUE(antes.paginas[0].contem(comum));
    EXPECT_FALSE(antes.paginas[0].contem("fator de abrangência"));
    EXPECT_FALSE(antes.paginas[0].contem("ORÇAMENTO"));

    // A text without the marks keeps its words and gets the sentence after it.
    teste::PdfLido proprio(montar(cal, configuracoes(comum, {"chk_inctz_txt"}), &o));
    ASSERT_TRUE(proprio.valido());
    const auto texto = proprio.paginas[0].achar(comum);
    const auto frase = proprio.paginas[0].achar("fator de abrangência k = 2,87, para 4 graus de liberdade");
    ASSERT_TRUE(texto && frase) << proprio.paginas[0].texto().toStdString();
    // Page coordinates grow upwards, so being lower on the page means that the sentence's top
    // edge, y1, is below the bottom edge, y0, of the text.
    EXPECT_LT(frase->y1, texto->y0) << "the sentence follows the text";
    EXPECT_TRUE(proprio.paginas[0].contem("aproximadamente 95,45 %."));
    EXPECT_FALSE(proprio.paginas[0].contem("ORÇAMENTO")) << "the table only behind its flag";

    // A text that places the figures gets them where it put them, and no
    // sentence of its own.
    teste::PdfLido marcado(montar(
        cal, configuracoes("Calculada com {k}, {nu} graus de liberdade, p = {p}.", {"chk_inctz_txt"}), &o));
    EXPECT_TRUE(marcado.paginas[0].contem("Calculada com k = 2,87, 4 graus de liberdade, p = 95,45 %."))
        << marcado.paginas[0].texto().toStdString();
    // The automatic sentence would repeat the figures, so its wording must be absent once the text
    // has marks.
    EXPECT_FALSE(marcado.paginas[0].contem("fator de abrangência"));

    // Without a budget the marks stand for a typed U, taken with k = 2.
    teste::PdfLido digitada(
        montar(cal, configuracoes("Calculada com {k}, {nu} graus de liberdade, p = {p}.", {"chk_inctz_txt"}),
               nullptr));
    // The factor reads "2" here and not "2,00", because it is an assumed value and not one worked
    // out from a budget.
    EXPECT_TRUE(digitada.paginas[0].contem("Calculada com k = 2, infinitos graus de liberdade, p = 95,45 %."))
        << digitada.paginas[0].texto().toStdString();

    // The text off: nothing of it, nor of the factor.
    teste::PdfLido desligado(montar(cal, configuracoes(comum, {}), &o));
    // The budget is set but chk_inctz_txt is off, so the factor must not appear by itself.
    EXPECT_FALSE(desligado.paginas[0].contem("abrangência"));
}

// The largest reading is row 2 (|−8| > 2): u_p = 0.005, u_r = 0.0028868,
// u_A = 0.02 (ν = 4); u_c = 0.020817, ν_eff → 4, k = 2.87, U = 0.060.
TEST(IncertezaCertificado, TheBudgetTableOfTheLargestReadingBehindItsFlag)
{
    const Calibracao cal;
    const OrcamentoIncerteza o = orcamento_tipo_a();
    teste::PdfLido pdf(montar(cal, configuracoes("O texto depois.", {"chk_orcamento", "chk_inctz_txt"}), &o));
    const teste::PaginaLida& p = pdf.paginas[0];
    // The point is chosen by magnitude, so -8 wins over 2, and it prints with its sign and the
    // three decimals of its cell.
    const auto titulo = p.achar("ORÇAMENTO DE INCERTEZA (ponto de -8,000 bar)");
    ASSERT_TRUE(titulo) << p.texto().toStdString();
    // Standard uncertainties print with three significant digits: 0.005 becomes 0,00500 and
    // 0.0028868 becomes 0,00289. The combined line shows ν already cut from 4.69 to 4, while U
    // keeps the row's three decimals.
    for (const char* linha :
         {"Componente Tipo Distribuição u (bar) Graus de liberdade", "Padrão B Normal 0,00500 infinito",
          "Resolução do instrumento B Retangular 0,00289 infinito", "Repetibilidade A Normal 0,0200 4",
          "Incerteza padrão combinada 0,0208 4", "Incerteza expandida (k = 2,87) 0,060"})
        EXPECT_TRUE(p.contem(QString::fromUtf8(linha))) << linha << "\n" << p.texto().toStdString();
    // After the results table, before the uncertainty text.
    const auto resultados = p.achar("Erro (bar)");
    const auto texto = p.achar("O texto depois.");
    ASSERT_TRUE(resultados && texto);
    // The title's top edge lies below the results header, and on the next line its bottom edge
    // lies above the text.
    EXPECT_LT(titulo->y1, resultados->y0);
    EXPECT_GT(titulo->y0, texto->y1);
}

// A composer let go of (one emission) lets the results' rows go as the
// page's cells are made: the budget table, which reads them too, and the
// whole certificate come out the same.
TEST(IncertezaCertificado, AComposerLetGoPrintsTheSameCertificate)
{
    const Calibracao cal;
    const OrcamentoIncerteza o = orcamento_tipo_a();
    const ConfiguracoesCertificado c =
        configuracoes("k = {k}", {"chk_orcamento", "chk_inctz_txt", "chk_inctz"});
    Gerar_certificado g(cal.ficha, cal.tabela, c);
    g.definir_orcamento(o);
    // This call has to come first: on a named object montar keeps the rows, whereas the call
    // through std::move may release them, so g is not used after it.
    const QByteArray guardado = g.montar();
    const QByteArray solto = std::move(g).montar();
    EXPECT_EQ(solto, guardado);
    // Equal bytes would also result if both certificates lacked the budget table or the row, so
    // the contents are checked as well.
    EXPECT_TRUE(teste::PdfLido(solto).paginas[0].contem("Incerteza expandida (k = 2,87) 0,060"));
    EXPECT_TRUE(teste::PdfLido(solto).paginas[0].contem("-8,000 -8,010 -0,010 0,060"));
}

TEST(IncertezaCertificado, ChecksCompareTheTableAndTheTextWithTheBudget)
{
    // Only the U cell varies, since it is the one compared with the budget.
    const auto linha = [](const char* u) { return ler_linha({"1.0", "1.0", "0.0", u}); };
    // Three rows with the same U and k, so a warning can be traced to the table or the text of
    // each case.
    const std::vector<IncertezaLinha> dois = {calculada(287, 4.7, "0.060"), calculada(287, 4.7, "0.060"),
                                              calculada(287, 4.7, "0.060")};
    struct Caso {
        const char* nome;
        std::vector<IncertezaLinha> linhas;
        Matriz tabela;
        const char* texto;
        std::vector<const char*> avisos; // a piece of each line, in order
    };
    // Only a cell smaller than the budget's U gives a warning. A larger, empty or non-numeric one
    // does not, and "0.06" equals "0.060" by value. In the text, the k is found in either letter
    // case and with or without spaces around the equals sign, and a {k} mark is not taken for a
    // stated factor.
    const Caso casos[] = {
        {"all as the budget", dois, {linha("0.060"), linha("0.0600"), linha("")}, "", {}},
        {"typed smaller, larger and text",
         dois,
         {linha("0.05"), linha("0.07"), linha("OFF")},
         "",
         {"menor que a do orçamento de incerteza na linha 1"}},
        {"two smaller", dois, {linha("0.05"), linha("0.059"), linha("0.06")}, "", {"nas linhas 1 e 2"}},
        {"text states another k",
         dois,
         {linha("0.060"), linha("0.060"), linha("0.060")},
         "Fator de abrangência k = 2, p = 95 %.",
         {"diz \"k = 2\", mas o orçamento de incerteza usa k = 2,87"}},
        {"text states the k used",
         dois,
         {linha("0.060"), linha("0.060"), linha("0.060")},
         "com K=2,87 e {k}",
         {}},
        {"a k in a text without a budget is not compared", {}, {linha("0.1")}, "k = 3 ou {k}", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList avisos = verificar_incerteza(c.linhas, c.tabela, QString::fromUtf8(c.texto));
        // The count is fixed before the lines are compared in order, so an extra warning fails the
        // case too.
        ASSERT_EQ(avisos.size(), static_cast<int>(c.avisos.size())) << avisos.join('\n').toStdString();
        for (size_t i = 0; i < c.avisos.size(); ++i)
            EXPECT_TRUE(avisos[static_cast<int>(i)].contains(QString::fromUtf8(c.avisos[i])))
                << avisos[static_cast<int>(i)].toStdString();
    }

    // Through the composer: the check sees the text that prints.
    const Calibracao cal;
    Calibracao menor;
    // Row 2 gets 0.05 against the budget's 0.060, while row 1 still agrees, so the warning must
    // name row 2 alone.
    menor.tabela.linhas[1][3] = ler_celula("0.05");
    Gerar_certificado g(menor.ficha, menor.tabela, configuracoes("k = 2", {"chk_inctz_txt"}));
    g.definir_orcamento(orcamento_tipo_a());
    // The callback has no answer to anything it is asked. The composer may add warnings of other
    // kinds, so the test searches the joined text and does not count the lines.
    const QStringList avisos = g.verificar([](const QString&, const QString&) { return std::nullopt; });
    EXPECT_TRUE(avisos.join('\n').contains("menor que a do orçamento de incerteza na linha 2"))
        << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos.join('\n').contains("diz \"k = 2\""));
}
