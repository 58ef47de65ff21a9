/*
 * Checks how calibration points are judged against a tolerance, from typed text to the sentences
 * of the statement. Small helpers build rows and settings; avaliar_conformidade turns them into
 * limits, a decision and a probability p_c for each row, and texto_declaracao words the result in
 * Portuguese. Settings accept a decimal comma or point, while a comma in a row's Incerteza leaves
 * that row without evaluation. The coverage factors k, fixed by a test or taken from
 * fatores_abrangencia, turn the expanded uncertainty U into u = U/k, on which p_c and the maximum
 * risk depend.
 */
#include "core/conformidade.h"
#include "core/incerteza.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qpc;

namespace {

// The cells go in the order ler_linha expects, with the second one left empty because these tests
// do not need it.
Linha linha(const QString& padrao, const QString& erro, const QString& incerteza)
{
    return ler_linha({padrao, QString(), erro, incerteza});
}

// Fills a fixed tolerance, symmetric unless the caller changes it afterwards. The factor r matters
// only for banda_guarda_r, and stays as text so that unreadable input can be passed too.
ConfiguracaoConformidade tolerancia_valor(const QString& valor, RegraDecisao regra, const QString& r = "1")
{
    ConfiguracaoConformidade c;
    c.forma = FormaTolerancia::valor;
    c.valor = valor;
    c.regra = regra;
    c.fator_r = r;
    return c;
}

// Evaluates a single row in bar with a single k. Reported problems fail the test but do not stop
// it, while at(0) throws if no point came back.
AvaliacaoPonto avaliar_um(const ConfiguracaoConformidade& c, const Linha& l, const QString& faixa = {},
                          double k = 2)
{
    const AvaliacaoConformidade a = avaliar_conformidade(c, {l}, faixa, "bar", {k});
    EXPECT_TRUE(a.problemas.isEmpty()) << a.problemas.join(" ").toStdString();
    return a.pontos.at(0);
}

} // namespace

// ± 0,5 bar, U = 0,1 bar (k = 2): each rule against the same errors.
TEST(Conformidade, DecisionOfEachRuleInsideOnAndOutsideTheLimits)
{
    const Decisao C = Decisao::conforme, CC = Decisao::conforme_condicional,
                  NCC = Decisao::nao_conforme_condicional, NC = Decisao::nao_conforme;
    // With tolerance 0,5 and U = 0,1 the acceptance limits are 0,5 for the simple rule, 0,4 for w
    // = U and 0,3 for w = 2U. The non-binary rule accepts up to 0,4, is conditional from there to
    // 0,6, and rejects beyond that. A value on a limit belongs to the inner side.
    struct Caso {
        const char* erro;
        Decisao simples, guarda_u, guarda_2u, nao_binaria;
    };
    const Caso casos[] = {
        {"0.2", C, C, C, C},       // well inside
        {"0.4", C, C, NC, C},      // on the acceptance limit of w = U
        {"0.45", C, NC, NC, CC},   // inside by less than U
        {"0.5", C, NC, NC, CC},    // on the tolerance limit
        {"0.55", NC, NC, NC, NCC}, // outside by less than U
        {"0.6", NC, NC, NC, NCC},  // outside by exactly U
        {"0.7", NC, NC, NC, NC},   // outside by more than U
        {"-0.45", C, NC, NC, CC},  // the lower side
        {"-0.5", C, NC, NC, CC},   {"-0.65", NC, NC, NC, NC}, {"-0.4", C, C, NC, C},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.erro);
        const Linha l = linha("10", caso.erro, "0.1");
        EXPECT_EQ(avaliar_um(tolerancia_valor("0.5", RegraDecisao::aceitacao_simples), l).decisao,
                  caso.simples);
        // The comma here must give the same tolerance as the point used for the other rules.
        EXPECT_EQ(avaliar_um(tolerancia_valor("0,5", RegraDecisao::banda_guarda_u), l).decisao,
                  caso.guarda_u);
        // The "2" is the factor r, so w = 2U = 0,2 and an error of 0,4 is no longer accepted.
        EXPECT_EQ(avaliar_um(tolerancia_valor("0.5", RegraDecisao::banda_guarda_r, "2"), l).decisao,
                  caso.guarda_2u);
        EXPECT_EQ(avaliar_um(tolerancia_valor("0.5", RegraDecisao::nao_binaria), l).decisao,
                  caso.nao_binaria);
    }
}

TEST(Conformidade, LimitsForEachFormOfTolerance)
{
    struct Caso {
        const char* nome;
        FormaTolerancia forma;
        const char *valor, *percentual;
        bool assimetrica;
        const char *valor_inferior, *percentual_inferior;
        const char* padrao;
        const char* faixa;
        double inferior, superior;
    };
    // Worked values: 0,5 % of 4 is 0,02; 0,05 plus 0,1 % of 10 is 0,06; 1 % of the span from -0,8
    // to 10, which is 10,8, is 0,108. In the last row the upper limit is 0,1 + 1 % of 20 = 0,3,
    // and the lower is 0 + 0,5 % of 20 = 0,1 with a minus sign.
    const Caso casos[] = {
        {"valor", FormaTolerancia::valor, "0.5", "", false, "", "", "4", "", -0.5, 0.5},
        // Of the Padrão value's magnitude, also below zero.
        {"% da leitura", FormaTolerancia::percentual_leitura, "", "0,5", false, "", "", "-4", "", -0.02,
         0.02},
        {"valor + % da leitura", FormaTolerancia::valor_mais_percentual, "0.05", "0.1", false, "", "", "10",
         "", -0.06, 0.06},
        // The span runs from the negative end of the range.
        {"% da faixa", FormaTolerancia::percentual_faixa, "", "1", false, "", "", "4", "-0,8 a 10", -0.108,
         0.108},
        {"% da faixa com unidade", FormaTolerancia::percentual_faixa, "", "2", false, "", "", "4",
         "0 até 10 bar", -0.2, 0.2},
        {"assimétrica", FormaTolerancia::valor, "0.5", "", true, "0.2", "", "4", "", -0.2, 0.5},
        {"assimétrica valor + %", FormaTolerancia::valor_mais_percentual, "0.1", "1", true, "0", "0.5", "20",
         "", -0.1, 0.3},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ConfiguracaoConformidade c;
        c.forma = caso.forma;
        c.valor = caso.valor;
        c.percentual = caso.percentual;
        c.assimetrica = caso.assimetrica;
        c.valor_inferior = caso.valor_inferior;
        c.percentual_inferior = caso.percentual_inferior;
        // An error of 0 with a small U lies well inside every pair of limits in the table, so the
        // decision must be conforme whichever form is used.
        const AvaliacaoPonto p = avaliar_um(c, linha(caso.padrao, "0", "0.01"), caso.faixa);
        // Limits are sums and products of decimals that binary numbers cannot hold exactly, hence
        // a tiny margin in place of equality.
        EXPECT_NEAR(p.limite_inferior, caso.inferior, 1e-12);
        EXPECT_NEAR(p.limite_superior, caso.superior, 1e-12);
        EXPECT_EQ(p.decisao, Decisao::conforme);
    }

    // A point exactly on a limit built from sums of decimals is on it, not
    // a bit outside: 1 % of 10,8 is 0,108.
    ConfiguracaoConformidade faixa;
    faixa.forma = FormaTolerancia::percentual_faixa;
    faixa.percentual = "1";
    EXPECT_EQ(avaliar_um(faixa, linha("4", "0.108", "0.01"), "-0,8 a 10").decisao, Decisao::conforme);
    // One thousandth past the lower limit of -0,108 must already fail, so the allowance for
    // rounding has to be far smaller than a digit the user can type.
    EXPECT_EQ(avaliar_um(faixa, linha("4", "-0.109", "0.01"), "-0,8 a 10").decisao, Decisao::nao_conforme);
    // Asymmetric: the lower limit is the one given for it.
    ConfiguracaoConformidade assimetrica = tolerancia_valor("0.5", RegraDecisao::aceitacao_simples);
    assimetrica.assimetrica = true;
    assimetrica.valor_inferior = "0.2";
    // The error -0,25 would pass against the upper value of 0,5 mirrored downwards; it fails only
    // because the lower limit is -0,2. The next check is the reverse, 0,45 being within the upper
    // limit although beyond 0,2.
    EXPECT_EQ(avaliar_um(assimetrica, linha("4", "-0.25", "0.01")).decisao, Decisao::nao_conforme);
    EXPECT_EQ(avaliar_um(assimetrica, linha("4", "0.45", "0.01")).decisao, Decisao::conforme);
}

TEST(Conformidade, ProbabilityOfConformityAgainstHandValues)
{
    // u = U/k = 0,05 bar against ± 0,5 bar.
    struct Caso {
        const char* erro;
        double k;
        double p_c;
    };
    // The value is the share of a normal distribution centred on the error that falls between the
    // limits. For an error of 0,4 the upper limit is (0,5 - 0,4)/0,05 = 2 standard uncertainties
    // away and the lower one 18, so the result is practically Φ(2). Halving k doubles u, which
    // brings the limit closer and lowers p_c for the same error.
    const Caso casos[] = {
        {"0.5", 2, 0.5},          // on the limit: half the distribution is outside
        {"0.4", 2, 0.977249868},  // Φ(2)
        {"0.55", 2, 0.158655254}, // Φ(-1)
        {"0", 2, 1.0},            // Φ(10) - Φ(-10)
        {"0.45", 2, 0.841344746}, // Φ(1)
        {"0.45", 1, 0.691462461}, // u = 0,1: Φ(0,5)
        {"-0.5", 2, 0.5},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.erro);
        const AvaliacaoPonto p = avaliar_um(tolerancia_valor("0.5", RegraDecisao::aceitacao_simples),
                                            linha("10", caso.erro, "0.1"), {}, caso.k);
        EXPECT_NEAR(p.p_c, caso.p_c, 1e-8);
    }
    // Both tails count when the tolerance is narrow against u.
    EXPECT_NEAR(probabilidade_conformidade(-0.1, 0.1, 0, 0.1), 0.682689492, 1e-8);
    // One decimal is shown, but certainty is not claimed: 0,99999 would round to 100,0 % and
    // 0,0001 to 0,0 %, so both ends are written as bounds. Even exact 1 and 0 use that form.
    EXPECT_EQ(texto_probabilidade(0.5), "50,0 %");
    EXPECT_EQ(texto_probabilidade(0.977249868), "97,7 %");
    EXPECT_EQ(texto_probabilidade(0.99999), "> 99,9 %");
    EXPECT_EQ(texto_probabilidade(1.0), "> 99,9 %");
    EXPECT_EQ(texto_probabilidade(0.0), "< 0,1 %");
    EXPECT_EQ(texto_probabilidade(0.0001), "< 0,1 %");
}

TEST(Conformidade, RowsWithoutNumbersAndSettingsThatCannotBeApplied)
{
    const ConfiguracaoConformidade c = tolerancia_valor("0.5", RegraDecisao::banda_guarda_u);
    // Only the first row can be evaluated. The others have, in turn, no Incerteza, a text as Erro,
    // an Incerteza of zero, a decimal comma in the Incerteza, and no content whatever.
    const Matriz linhas = {linha("2", "0.1", "0.05"), linha("4", "0.1", ""),      linha("6", "OFF", "0.05"),
                           linha("8", "0.1", "0"),    linha("10", "0.1", "0,05"), Linha{}};
    const AvaliacaoConformidade a =
        avaliar_conformidade(c, linhas, "", "bar", fatores_abrangencia(linhas, {}, "", "bar"));
    ASSERT_EQ(a.pontos.size(), 6u);
    EXPECT_EQ(a.pontos[0].decisao, Decisao::conforme);
    // Starts at 1 because row 0 is the good one. Each skipped row keeps its place in the result
    // and must give a reason.
    for (size_t i = 1; i < a.pontos.size(); ++i) {
        EXPECT_EQ(a.pontos[i].decisao, Decisao::sem_avaliacao) << i;
        EXPECT_FALSE(a.pontos[i].motivo.isEmpty()) << i;
    }
    // No point failed, yet the answer is false: a row without evaluation is enough to rule out a
    // claim that everything conforms.
    EXPECT_FALSE(a.todos_conformes());
    const TextoDeclaracao t = texto_declaracao(c, a, "", "bar");
    // Points are numbered from 1 and the total includes the unevaluated ones. Point 6 has no
    // Padrão value, so it is named by its number alone.
    EXPECT_EQ(t.resultado, "Resultado: 1 de 6 pontos conformes à tolerância. Os pontos 2 (Padrão 4 bar), "
                           "3 (Padrão 6 bar), 4 (Padrão 8 bar), 5 (Padrão 10 bar) e 6 ficaram sem avaliação "
                           "(sem Erro ou Incerteza numéricos).");

    struct Caso {
        const char* nome;
        ConfiguracaoConformidade configuracao;
        const char* faixa;
        const char* problema;
    };
    ConfiguracaoConformidade sem_valor = tolerancia_valor("", RegraDecisao::aceitacao_simples);
    // Zero has its own message, since it amounts to asking for a declaration without any
    // tolerance, while a negative value is reported as not being a positive number.
    ConfiguracaoConformidade zero = tolerancia_valor("0", RegraDecisao::aceitacao_simples);
    ConfiguracaoConformidade negativa = tolerancia_valor("-0.5", RegraDecisao::aceitacao_simples);
    ConfiguracaoConformidade faixa;
    faixa.forma = FormaTolerancia::percentual_faixa;
    faixa.percentual = "1";
    ConfiguracaoConformidade r_ruim = tolerancia_valor("0.5", RegraDecisao::banda_guarda_r, "x");
    const Caso casos[] = {
        {"sem tolerância", sem_valor, "", "A tolerância (valor) não foi preenchida."},
        {"tolerância zero", zero, "", "A declaração de conformidade foi pedida sem tolerância (zero)."},
        {"tolerância negativa", negativa, "", "A tolerância (valor) \"-0.5\" não é um número positivo."},
        // A switch's set points are no span: only Faixa de Indicação counts.
        {"faixa ilegível", faixa, "0-10",
         "A tolerância é um % da faixa, mas a Faixa de Indicação \"0-10\" não é uma faixa legível (por "
         "exemplo, "
         "\"-0,8 a 10\" ou \"0 a 10\")."},
        {"faixa vazia", faixa, " ",
         "A tolerância é um % da faixa, mas a Faixa de Indicação está vazia (escreva, por exemplo, \"0 a "
         "10\")."},
        {"r ilegível", r_ruim, "", "O fator r da banda de guarda \"x\" não é um número positivo."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const AvaliacaoConformidade b =
            avaliar_conformidade(caso.configuracao, {linha("2", "0.1", "0.05")}, caso.faixa, "bar", {2});
        // Comparing the whole list means that exactly one problem is reported. The row itself has
        // good numbers, so it is the settings alone that leave it as sem_avaliacao, still with one
        // point per row.
        EXPECT_EQ(b.problemas, QStringList{caso.problema});
        EXPECT_EQ(b.pontos.at(0).decisao, Decisao::sem_avaliacao);
        EXPECT_FALSE(b.todos_conformes());
    }
}

TEST(Conformidade, RangeOfIndicationForms)
{
    struct Caso {
        const char* texto;
        bool lida;
        double minimo, maximo;
    };
    // The separator is a word, "a" or "até", and the unit may follow either end if it is the one
    // passed in. Refused are another unit, ends in descending order, a hyphen as separator, a
    // thousands point, and text without numbers. The zeros in the refused rows are fillers that
    // are not compared.
    const Caso casos[] = {
        {"-0,8 a 10", true, -0.8, 10},
        {"0 a 10", true, 0, 10},
        {" 0 até 10 bar ", true, 0, 10},
        {"-1.5 a 1.5", true, -1.5, 1.5},
        {"0 bar a 16 bar", true, 0, 16},
        {"0 a 10 psi", false, 0, 0},
        {"10 a 0", false, 0, 0},
        {"0-10", false, 0, 0},
        {"", false, 0, 0},
        {"0 a 1.000,5", false, 0, 0},
        {"OFF", false, 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const auto f = ler_faixa_indicacao(caso.texto, "bar");
        // Stops the test on a mismatch; the limits are then compared only when a range was read.
        ASSERT_EQ(f.has_value(), caso.lida);
        if (f) {
            EXPECT_DOUBLE_EQ(f->minimo, caso.minimo);
            EXPECT_DOUBLE_EQ(f->maximo, caso.maximo);
        }
    }
}

TEST(Conformidade, StatementNamesTheFailingPointsTheRuleAndItsRisk)
{
    ConfiguracaoConformidade c = tolerancia_valor("0.5", RegraDecisao::banda_guarda_u);
    // With a named specification the result speaks of conformity "à especificação"; without one,
    // as in the later cases, it says "à tolerância".
    c.especificacao = "classe A4 da norma interna";
    // With w = U = 0,1 the acceptance limit is 0,4, so 0,10 passes while 0,45 and 0,70 fail. The
    // trailing zeros of the Padrão cells must survive in the sentence, as in 4,000.
    const Matriz linhas = {linha("0.000", "0.10", "0.1"), linha("4.000", "0.45", "0.1"),
                           linha("8.000", "0.70", "0.1")};
    const AvaliacaoConformidade a = avaliar_conformidade(c, linhas, "", "bar", {2, 2, 2});
    const TextoDeclaracao t = texto_declaracao(c, a, "", "bar");
    EXPECT_EQ(t.resultado,
              "Resultado: 1 de 3 pontos conformes à especificação. Os pontos 2 (Padrão 4,000 bar) "
              "e 3 (Padrão 8,000 bar) não são conformes.");
    EXPECT_EQ(t.especificacao, "Especificação: classe A4 da norma interna.");
    EXPECT_EQ(t.tolerancia, "Tolerância: ± 0,5 bar.");
    EXPECT_TRUE(t.regra.contains("banda de guarda w = U")) << t.regra.toStdString();
    EXPECT_TRUE(t.regra.contains("ILAC-G8:09/2019, 4.2.2"));
    // 1 − Φ(2) = 2,275 %, rounded up.
    EXPECT_EQ(t.risco,
              "Risco: a probabilidade de falsa aceitação de um ponto é de no máximo 2,3 % (com k = 2), "
              "quando o Erro está sobre o limite de aceitação.");

    struct Risco {
        RegraDecisao regra;
        const char* r;
        double k;
        double risco;
        const char* frase;
    };
    // The risk is 1 - Φ(r·k), taken with the error on the acceptance limit: r = 1,5 and k = 2 give
    // 1 - Φ(3) = 0,135 %, shown as 0,14 %. Percentages keep two significant digits and are rounded
    // up, so 1,13 % becomes 1,2 %. Simple acceptance has no guard band and reaches one half; the
    // non-binary rule matches w = U for its unconditional acceptances.
    const Risco riscos[] = {
        {RegraDecisao::aceitacao_simples, "1", 2, 0.5, "pode chegar a 50 %"},
        {RegraDecisao::banda_guarda_r, "1,5", 2, 0.001349898, "no máximo 0,14 % (com k = 2)"},
        {RegraDecisao::banda_guarda_r, "0.5", 2, 0.158655254, "no máximo 16 % (com k = 2)"},
        // The smallest k of the rows is the largest risk.
        {RegraDecisao::banda_guarda_u, "1", 2.28, 0.011303844, "no máximo 1,2 % (com k = 2,28)"},
        {RegraDecisao::nao_binaria, "1", 2, 0.022750132,
         "no máximo 2,3 % (com k = 2); nas declarações condicionais"},
    };
    for (const Risco& r : riscos) {
        SCOPED_TRACE(r.frase);
        ConfiguracaoConformidade d = tolerancia_valor("0.5", r.regra, r.r);
        // Only the first k varies; the other rows have 3, so the value under test is the smallest
        // and decides the maximum.
        const AvaliacaoConformidade b = avaliar_conformidade(d, linhas, "", "bar", {r.k, 3, 3});
        EXPECT_NEAR(risco_maximo(d, b), r.risco, 1e-8);
        EXPECT_TRUE(texto_declaracao(d, b, "", "bar").risco.contains(r.frase))
            << texto_declaracao(d, b, "", "bar").risco.toStdString();
    }

    // A tolerance of 1 bar covers even the 0,70 error, which leads to the wording used when every
    // point conforms.
    ConfiguracaoConformidade todos = tolerancia_valor("1", RegraDecisao::aceitacao_simples);
    const AvaliacaoConformidade b = avaliar_conformidade(todos, linhas, "", "bar", {2, 2, 2});
    EXPECT_TRUE(b.todos_conformes());
    EXPECT_EQ(texto_declaracao(todos, b, "", "bar").resultado,
              "Resultado: todos os 3 pontos são conformes à tolerância.");

    ConfiguracaoConformidade assimetrica;
    assimetrica.forma = FormaTolerancia::valor_mais_percentual;
    assimetrica.valor = "0.05";
    assimetrica.percentual = "0.1";
    assimetrica.assimetrica = true;
    assimetrica.valor_inferior = "0.02";
    // An empty percentage adds nothing on its side, so the lower limit is worded as a plain value
    // while the upper one keeps both terms in parentheses.
    assimetrica.percentual_inferior = "";
    EXPECT_EQ(texto_tolerancia(assimetrica, "", "bar"), "-0,02 bar a +(0,05 bar + 0,1 % do valor do Padrão)");
    ConfiguracaoConformidade faixa;
    faixa.forma = FormaTolerancia::percentual_faixa;
    faixa.percentual = "1";
    // The text gives the span next to the range, 10 - (-0,8) = 10,8 bar, so a reader can work out
    // the limit from the percentage.
    EXPECT_EQ(texto_tolerancia(faixa, "-0,8 a 10", "bar"),
              "± 1 % da amplitude da Faixa de Indicação (-0,8 a 10 bar, amplitude 10,8 bar)");
}

TEST(Conformidade, CoverageFactorFromTheBudgetOnlyWhereTheCellHoldsItsU)
{
    // A type A term of n = 5 readings alone: ν = 4, k = t(95,45 %; 4) = 2,87.
    OrcamentoIncerteza orcamento;
    // Starts from the preset for this kind of component and sets only the value and the number of
    // readings, both as typed text.
    ComponenteIncerteza repetibilidade = componente_padrao(EspecieComponente::repetibilidade);
    repetibilidade.valor = "0.01";
    repetibilidade.n = "5";
    orcamento.componentes.push_back(repetibilidade);
    const Matriz sem_u = {linha("2.000", "0.010", "")};
    const std::vector<IncertezaLinha> calculada = calcular_incerteza(orcamento, sem_u, "", "bar");
    ASSERT_TRUE(calculada.at(0).calculada) << calculada.at(0).motivo.toStdString();
    // The factor is kept in whole hundredths, so 2,87 can be compared exactly as 287.
    ASSERT_EQ(calculada[0].k_centesimos, 287);
    // This is the text the budget calculation produced for the cell. Placing it in the first row
    // below is what makes the budget's k apply there.
    const QString U = calculada[0].texto;

    const Matriz linhas = {linha("2.000", "0.010", U), linha("4.000", "0.010", "0.05"),
                           linha("6.000", "0.010", "")};
    const std::vector<double> k = fatores_abrangencia(linhas, orcamento, "", "bar");
    ASSERT_EQ(k.size(), 3u);
    EXPECT_DOUBLE_EQ(k[0], 2.87);
    EXPECT_DOUBLE_EQ(k[1], 2); // typed over the budget's value
    EXPECT_DOUBLE_EQ(k[2], 2); // nothing to evaluate, but never the budget's k for a U not there
    // Without a budget there is nothing to derive k from, so each row falls back to 2, even the
    // one whose U came from a calculation.
    EXPECT_EQ(fatores_abrangencia(linhas, {}, "", "bar"), (std::vector<double>{2, 2, 2}));

    // The factor reaches p_c: u = U/2,87.
    const AvaliacaoConformidade a =
        avaliar_conformidade(tolerancia_valor("0.05", RegraDecisao::aceitacao_simples), linhas, "", "bar", k);
    double u_valor = 0;
    ASSERT_TRUE(ler_numero_digitado(U).has_value());
    // Uses the U as written in the cell, with its rounding, because that is the number the
    // assessment reads; a value taken before rounding could miss the 1e-12 margin.
    u_valor = *ler_numero_digitado(U) / 2.87;
    EXPECT_NEAR(a.pontos[0].p_c, probabilidade_conformidade(-0.05, 0.05, 0.01, u_valor), 1e-12);
    EXPECT_DOUBLE_EQ(a.pontos[0].k, 2.87);
}
