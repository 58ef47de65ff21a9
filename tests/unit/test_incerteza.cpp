/*
 * Checks how an uncertainty budget and a table of readings turn into an expanded uncertainty U for
 * each row. The first tests pin the steps one by one: the coverage factor from the degrees of
 * freedom, the rounding up, and the text written with the row's decimals. The later ones run the
 * whole path through calcular_incerteza, with components built by small helpers on top of
 * componente_padrao, and look at the printed text, the intermediate figures or the reason for a
 * refusal. Components hold their numbers as text, so parsing is exercised as well.
 */
#include "core/incerteza.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qpc;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The first two cells of a row get the same text, decimals included, so a percentage of the
// reading and the row's decimals both follow from p. The last cell, the one for U, stays empty.
Matriz linhas_com_padrao(std::initializer_list<const char*> padroes)
{
    Matriz m;
    for (const char* p : padroes)
        m.push_back({ler_celula(p), ler_celula(p), ler_celula("0"), ler_celula("")});
    return m;
}

// U is an expanded value that the calculation divides by k, and percentual adds a share of the
// reading to it. With U = "0.05" and k = "2" the term is 0.025.
ComponenteIncerteza padrao_normal(const char* U, const char* k, const char* percentual = "")
{
    ComponenteIncerteza c = componente_padrao(EspecieComponente::padrao);
    c.valor = U;
    c.k = k;
    c.percentual = percentual;
    return c;
}

// With r left empty the component has no value of its own and takes the resolution written in the
// record, the third argument of calcular_incerteza.
ComponenteIncerteza resolucao(const char* r = "")
{
    ComponenteIncerteza c = componente_padrao(EspecieComponente::resolucao);
    c.valor = r;
    return c;
}

// s comes from n readings, which fixes ν = n − 1, while m is how many readings are averaged and
// only divides s by √m. With s = 0.2, n = 10 and m = 4, u = 0.1 and ν = 9.
ComponenteIncerteza repetibilidade(const char* s, const char* n, const char* m = "1")
{
    ComponenteIncerteza c = componente_padrao(EspecieComponente::repetibilidade);
    c.valor = s;
    c.n = n;
    c.m = m;
    return c;
}

} // namespace

// JCGM 100:2008 Table G.2, column p = 95.45 %.
TEST(Incerteza, CoverageFactorMatchesTheGumTable)
{
    struct Caso {
        double nu;
        // The factor is a whole number of hundredths, so 287 stands for k = 2.87 and can be
        // compared exactly.
        int k_centesimos;
    };
    const Caso casos[] = {{1, 1397}, {2, 453},  {3, 331},  {4, 287},  {5, 265},   {6, 252},
                          {8, 237},  {10, 228}, {20, 213}, {50, 205}, {100, 203}, {inf, 200}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nu);
        EXPECT_EQ(fator_abrangencia_centesimos(c.nu), c.k_centesimos);
    }
    EXPECT_DOUBLE_EQ(t_student_95(inf), 2.0);
    // Falls toward 2 as ν grows, never below.
    EXPECT_GT(t_student_95(1e6), 2.0);
    // The excess over 2 shrinks roughly as 2.5/ν, so at ν = 1e6 it is near 2.5e-6: above 2, yet
    // well inside this bound.
    EXPECT_LT(t_student_95(1e6), 2.0001);
    EXPECT_NEAR(t_student_95(1), 13.968, 0.001);

    // A fractional ν is cut, not rounded to the nearest: 4.97 gives 4, whose k is 2.87 instead of
    // 2.65, so the interval errs on the wide side.
    EXPECT_EQ(nu_efetivo_truncado(4.97), 4);
    EXPECT_EQ(nu_efetivo_truncado(5.0), 5);
    // A ν a hair below 1 has to come out as 1, because a plain cut would give 0, for which there
    // is no t factor.
    EXPECT_EQ(nu_efetivo_truncado(0.9999999), 1);
    EXPECT_EQ(nu_efetivo_truncado(inf), inf);
}

TEST(Incerteza, RoundsUpToTwoSignificantDigitsInDecimal)
{
    // The rounded value is digitos × 10^expoente with trailing zeros taken out, so 1.0 is expected
    // as 1 and 0, not as 10 and -1.
    struct Caso {
        double valor;
        long long digitos;
        int expoente;
    };
    // The cases sit on both sides of a limit: 0.0230 stays at 23, 0.0230001 goes up to 24, and
    // 0.023000000000001 is still 23 because so small an excess is floating-point noise. Likewise
    // 0.1 + 0.2 is slightly above 0.3 in binary and must not become 0.31. A carry can change the
    // magnitude: 99.1 goes up to 100, held as 1 and 2.
    const Caso casos[] = {
        {0.0231, 24, -3},    {0.0230, 23, -3},
        {1.01, 11, -1},      {1.0, 1, 0},
        {0.0995, 1, -1},     {99.1, 1, 2},
        {123, 13, 1},        {0.000123, 13, -5},
        {5, 5, 0},           {0.023000000000001, 23, -3},
        {0.0230001, 24, -3}, {2 * 0.0115, 23, -3},
        {0.1 + 0.2, 3, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const auto v = arredondar_para_cima(c.valor);
        // An empty result ends the test here, since the next lines dereference v.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->digitos, c.digitos);
        EXPECT_EQ(v->expoente, c.expoente);
    }
    EXPECT_FALSE(arredondar_para_cima(0).has_value());
    EXPECT_FALSE(arredondar_para_cima(-0.1).has_value());
    EXPECT_FALSE(arredondar_para_cima(inf).has_value());
    EXPECT_FALSE(arredondar_para_cima(std::nan("")).has_value());
}

TEST(Incerteza, WritesAtMostTwoSignificantDigitsPaddedToTheRowsDecimals)
{
    // casas can only add zeros, up to two significant digits, and never removes a digit: {2, -1}
    // with 3 gives 0.20, while {24, -3} with 1 still gives 0.024.
    struct Caso {
        ValorDecimal v;
        int casas;
        const char* texto;
    };
    const Caso casos[] = {
        {{24, -3}, 3, "0.024"}, {{24, -3}, 1, "0.024"}, {{24, -3}, 5, "0.024"},   {{2, -1}, 3, "0.20"},
        {{2, -1}, 1, "0.2"},    {{2, -1}, 0, "0.2"},    {{6, -2}, 2, "0.06"},     {{6, -2}, 3, "0.060"},
        {{2, 0}, 0, "2"},       {{2, 0}, 3, "2.0"},     {{11, -1}, 3, "1.1"},     {{13, 1}, 2, "130"},
        {{1, 2}, 0, "100"},     {{1, 2}, 3, "100"},     {{13, -5}, 3, "0.00013"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(texto_decimal(c.v, c.casas), c.texto);
    }
    // Trailing zeros count as decimals, and the cell "0" in the same row does not lower the
    // result.
    EXPECT_EQ(casas_da_linha(linhas_com_padrao({"10.000"})[0]), 3);
    EXPECT_EQ(casas_da_linha(linhas_com_padrao({"1000"})[0]), 0);
    EXPECT_EQ(casas_da_linha({ler_celula("OFF"), ler_celula("2.50")}), 2);
    EXPECT_EQ(casas_da_linha({ler_celula("OFF"), ler_celula("OFF")}), 0);
}

// Worked examples: each figure can be recomputed by hand from the comment.
TEST(Incerteza, WorkedExamplesPerRow)
{
    // textos has one entry for each row, but u_c, nu_efetivo and k_centesimos describe the last
    // row alone, so the order of the rows in a case matters.
    struct Caso {
        const char* nome;
        OrcamentoIncerteza orcamento;
        Matriz linhas;
        const char* resolucao_registro;
        double u_c;
        double nu_efetivo;
        int k_centesimos;
        std::vector<const char*> textos; // U of each row
    };
    const Caso casos[] = {
        // u_p = 0.05/2 = 0.025; u_r = 0.1/√12 = 0.028868; u_c = 0.038188;
        // ν_eff = ∞ → k = 2.00; U = 0.076376 → 0.077.
        {"U_p normal and resolution",
         {{padrao_normal("0.05", "2"), resolucao()}},
         linhas_com_padrao({"10.0"}),
         "0,1 bar",
         0.0381881,
         inf,
         200,
         {"0.077"}},
        // u_A = 0.02 (ν = 4); u_p = 0.01/2 = 0.005; u_r = 0.01/√12 = 0.0028868;
        // u_c² = 4.3333e-4, u_c = 0.020817; ν_eff = u_c⁴/(0.02⁴/4) = 4.69 → 4;
        // k = t(4) = 2.87; U = 0.059744 → 0.060, two decimals in the row → 0.06.
        {"type A with n = 5",
         {{padrao_normal("0.01", "2"), resolucao("0.01"), repetibilidade("0.02", "5")}},
         linhas_com_padrao({"2.00", "4.000"}),
         "",
         0.0208167,
         4.694,
         287,
         {"0.06", "0.060"}},
        // s averaged over m = 4 readings: u_A = 0.02/2 = 0.01 (ν = 4), with
        // u_r = 0.01/√12: u_c = 0.010408, ν_eff = 4.69 → k = 2.87;
        // U = 0.029872 → 0.030.
        {"mean of m readings",
         {{resolucao("0.01"), repetibilidade("0.02", "5", "4")}},
         linhas_com_padrao({"1.000"}),
         "",
         0.0104083,
         4.694,
         287,
         {"0.030"}},
        // 0.1 % of the reading with k = 2, resolution 0.001:
        // P = 0: u_c = 0.001/√12 = 2.8868e-4, U = 5.7735e-4 → 0.00058;
        // P = 5: u_c = √(0.0025² + 8.33e-8) = 0.0025166, U = 0.0050332 → 0.0051;
        // P = −10: |P| counts; u_c = 0.0050083, U = 0.0100167 → 0.011.
        {"percent of reading across rows",
         {{padrao_normal("", "2", "0.1"), resolucao("0.001")}},
         linhas_com_padrao({"0.000", "5.000", "-10.000"}),
         "",
         0.0050083,
         inf,
         200,
         {"0.00058", "0.0051", "0.011"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = calcular_incerteza(c.orcamento, c.linhas, c.resolucao_registro, "bar");
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(r.size(), c.textos.size());
        for (size_t i = 0; i < r.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(r[i].calculada) << r[i].motivo.toStdString();
            EXPECT_EQ(r[i].texto, c.textos[i]);
        }
        // The figures of the last row.
        EXPECT_NEAR(r.back().u_c, c.u_c, 1e-6);
        // The difference of two infinities is NaN, so an infinite ν is compared by equality and a
        // finite one by distance.
        if (c.nu_efetivo == inf)
            EXPECT_EQ(r.back().nu_efetivo, inf);
        else
            EXPECT_NEAR(r.back().nu_efetivo, c.nu_efetivo, 1e-3);
        EXPECT_EQ(r.back().k_centesimos, c.k_centesimos);
    }
}

// Runs one component at a time against a single reading of 10, so that u, the contribution and ν
// can be checked against closed formulas.
TEST(Incerteza, DistributionsSensitivityRowsAndDegreesOfFreedom)
{
    // An empty coeficiente counts as 1 and an empty nu as infinite.
    const auto outra = [](Distribuicao d, const char* valor, const char* coeficiente, const char* nu) {
        ComponenteIncerteza c = componente_padrao(EspecieComponente::outra);
        c.nome = "Outra";
        c.distribuicao = d;
        c.valor = valor;
        c.coeficiente = coeficiente;
        c.nu = nu;
        return c;
    };
    // u is the value after the distribution's divisor, and contribuicao is u times the size of the
    // coefficient. For 0.3 in a U shape with coefficient -2, u is 0.2121 and the contribution
    // 0.4243, without the sign.
    struct Caso {
        ComponenteIncerteza c;
        double u;
        double contribuicao;
        double nu;
    };
    ComponenteIncerteza normal_k3 = outra(Distribuicao::normal, "0.3", "", "");
    normal_k3.k = "3";
    // The fixed part and the percentage are added before the divisor is applied, not combined in
    // quadrature, which gives 0.015/√3 = 0.00866.
    ComponenteIncerteza limite = componente_padrao(EspecieComponente::padrao);
    limite.distribuicao = Distribuicao::retangular;
    limite.valor = "0.01";
    limite.percentual = "0.05"; // at P = 10: a = 0.01 + 0.005
    // The hysteresis value is a full width, hence the √12, whereas the rectangular outra takes a
    // half-width and √3: 0.12/√12 equals 0.06/√3.
    ComponenteIncerteza histerese = componente_padrao(EspecieComponente::histerese);
    histerese.valor = "0.12";
    const Caso casos[] = {
        {outra(Distribuicao::retangular, "0.3", "", ""), 0.3 / std::sqrt(3.0), 0.3 / std::sqrt(3.0), inf},
        {outra(Distribuicao::triangular, "0.3", "", "12"), 0.3 / std::sqrt(6.0), 0.3 / std::sqrt(6.0), 12},
        {outra(Distribuicao::em_u, "0.3", "-2", ""), 0.3 / std::sqrt(2.0), 0.6 / std::sqrt(2.0), inf},
        {normal_k3, 0.1, 0.1, inf},
        {limite, 0.015 / std::sqrt(3.0), 0.015 / std::sqrt(3.0), inf},
        {histerese, 0.12 / std::sqrt(12.0), 0.12 / std::sqrt(12.0), inf},
        {repetibilidade("0.2", "10", "4"), 0.1, 0.1, 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(nome_distribuicao(c.c.distribuicao).toStdString() + " " + c.c.nome.toStdString());
        const auto r = calcular_incerteza({{c.c}}, linhas_com_padrao({"10.00"}), "", "bar");
        ASSERT_TRUE(r[0].calculada) << r[0].motivo.toStdString();
        ASSERT_EQ(r[0].parcelas.size(), 1u);
        EXPECT_NEAR(r[0].parcelas[0].u, c.u, 1e-12);
        EXPECT_NEAR(r[0].parcelas[0].contribuicao, c.contribuicao, 1e-12);
        EXPECT_EQ(r[0].parcelas[0].nu, c.nu);
        // A single term: ν_eff is its own ν.
        EXPECT_EQ(r[0].nu_efetivo, c.nu == inf ? inf : c.nu);
    }

    // A term limited to row 2 leaves row 1 with the resolution alone.
    ComponenteIncerteza so_2 = histerese;
    // Rows are counted from 1 here while results are indexed from 0, so {2} touches r[1]. The
    // resolution names no rows and therefore counts in both.
    so_2.linhas = {2};
    const auto r =
        calcular_incerteza({{resolucao("0.1"), so_2}}, linhas_com_padrao({"1.0", "2.0"}), "", "bar");
    ASSERT_TRUE(r[0].calculada && r[1].calculada);
    // The limited term is missing from parcelas altogether instead of being listed with a zero
    // contribution.
    EXPECT_EQ(r[0].parcelas.size(), 1u);
    EXPECT_EQ(r[1].parcelas.size(), 2u);
    EXPECT_NEAR(r[0].u_c, 0.1 / std::sqrt(12.0), 1e-12);
}

// Each case is a one-row table with one cause of failure. The result must still have its entry for
// that row, with the cause in motivo.
TEST(Incerteza, RowsItCannotComputeSayWhy)
{
    struct Caso {
        const char* nome;
        OrcamentoIncerteza orcamento;
        Matriz linhas;
        const char* resolucao_registro;
        const char* motivo_contem;
    };
    ComponenteIncerteza linha_9 = resolucao("0.1");
    linha_9.linhas = {9};
    // Hysteresis has no default value and, unlike the resolution, nothing in the record to fall
    // back on.
    ComponenteIncerteza sem_valor = componente_padrao(EspecieComponente::histerese);
    // The record's resolution may use a comma, but a component's number may not, so "0,1" is
    // refused there. A resolution in psi is refused, not converted to bar. With n = 1 there would
    // be ν = 0, and k = 0 would be a division by zero.
    const Caso casos[] = {
        {"empty budget", {}, linhas_com_padrao({"1.0"}), "0.1", "Não há componentes"},
        {"record resolution unreadable",
         {{resolucao()}},
         linhas_com_padrao({"1.0"}),
         "OFF",
         "não é um número"},
        {"record resolution in another unit", {{resolucao()}}, linhas_com_padrao({"1.0"}), "0,1 psi", "psi"},
        {"percent of a non-numeric Padrão",
         {{padrao_normal("", "2", "0.1")}},
         linhas_com_padrao({"OFF"}),
         "",
         "% da leitura"},
        {"only zero contributions",
         {{padrao_normal("", "2", "0.1")}},
         linhas_com_padrao({"0.0"}),
         "",
         "zero"},
        {"row out of the table", {{linha_9}}, linhas_com_padrao({"1.0"}), "", "linha 9"},
        {"missing value", {{sem_valor}}, linhas_com_padrao({"1.0"}), "", "falta o valor"},
        {"repeatability with n = 1",
         {{repetibilidade("0.1", "1")}},
         linhas_com_padrao({"1.0"}),
         "",
         "n deve"},
        {"negative value", {{padrao_normal("-0.1", "2")}}, linhas_com_padrao({"1.0"}), "", "maior ou igual"},
        {"zero k", {{padrao_normal("0.1", "0")}}, linhas_com_padrao({"1.0"}), "", "fator k"},
        {"comma in a stored number", {{padrao_normal("0,1", "2")}}, linhas_com_padrao({"1.0"}), "", "0,1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = calcular_incerteza(c.orcamento, c.linhas, c.resolucao_registro, "bar");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_FALSE(r[0].calculada);
        // A failed row leaves texto empty, so a partial figure cannot be mistaken for U.
        EXPECT_TRUE(r[0].texto.isEmpty());
        EXPECT_TRUE(r[0].motivo.contains(QString::fromUtf8(c.motivo_contem))) << r[0].motivo.toStdString();
    }
}

TEST(Incerteza, AnOverrideIsACellThatDiffersFromTheBudget)
{
    // The record's resolution is given here with a point and no unit, and still yields the same U
    // as "0,1 bar".
    const auto r = calcular_incerteza({{padrao_normal("0.05", "2"), resolucao()}},
                                      linhas_com_padrao({"10.0"}), "0.1", "bar");
    ASSERT_EQ(r[0].texto, "0.077");
    EXPECT_FALSE(incerteza_sobrescrita("0.077", r[0]));
    // The comparison is by value, so an extra zero is no override, and an empty cell on the next
    // line is none either.
    EXPECT_FALSE(incerteza_sobrescrita("0.0770", r[0]));
    EXPECT_FALSE(incerteza_sobrescrita("", r[0]));
    EXPECT_TRUE(incerteza_sobrescrita("0.08", r[0]));
    EXPECT_TRUE(incerteza_sobrescrita("0.02", r[0]));
    // With a comma the cell is not the budget's number, so it counts as an override although a
    // person would read the same value.
    EXPECT_TRUE(incerteza_sobrescrita("0,077", r[0]));
    // A row that was not calculated offers nothing to differ from, whatever the cell holds.
    EXPECT_FALSE(incerteza_sobrescrita("0.02", IncertezaLinha{}));
}
