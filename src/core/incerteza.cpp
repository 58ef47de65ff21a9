/*
 * Calculates an expanded uncertainty for each table row from a budget of contributions. The whole
 * budget is validated first, so the row loop can parse its texts without checking them again. Each
 * applicable contribution becomes a standard uncertainty, and the squares and fourth powers are
 * summed to give the combined value and the effective degrees of freedom. Those select a Student's
 * t factor, found by bisection over an incomplete beta function, and the product is rounded up in
 * decimal and written out as text. A row that fails carries a reason instead of a result.
 */
#include "core/incerteza.h"

#include "core/numeros.h"
#include "core/resolucao.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qpc {

namespace {

// Stands for unlimited degrees of freedom. Tests written as `nu < infinito` are false for NaN as
// well as for infinity.
constexpr double infinito = std::numeric_limits<double>::infinity();

// Continued fraction of the regularized incomplete beta function (modified
// Lentz), for Student's t distribution.
double fracao_beta(double a, double b, double x)
{
    // Replaces a denominator that comes too close to zero, so the reciprocals taken below stay
    // finite.
    constexpr double minimo = 1e-300;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < minimo)
        d = minimo;
    d = 1 / d;
    double h = d;
    // Each pass applies two coefficients of the fraction, the even one and then the odd one. It
    // ends once the last factor is within 1e-15 of one; the cap bounds the loop if that is not
    // reached.
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < minimo)
            d = minimo;
        c = 1 + aa / c;
        if (std::fabs(c) < minimo)
            c = minimo;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        if (std::fabs(d) < minimo)
            d = minimo;
        c = 1 + aa / c;
        if (std::fabs(c) < minimo)
            c = minimo;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15)
            break;
    }
    return h;
}

// The regularized function, from 0 at x = 0 to 1 at x = 1. The ends are returned directly because
// the logarithms below are infinite there.
double beta_incompleta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // The factor in front is built from logarithms because the gamma functions themselves overflow
    // for large degrees of freedom.
    const double ln_frente =
        std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
    const double frente = std::exp(ln_frente);
    // The fraction converges quickly below this point. Above it the symmetry I_x(a, b) = 1 −
    // I_(1−x)(b, a) moves the argument to the quick side.
    if (x < (a + 1) / (a + b + 2))
        return frente * fracao_beta(a, b, x) / a;
    return 1 - frente * fracao_beta(b, a, 1 - x) / b;
}

// P(|T| <= t) for Student's t with ν degrees of freedom.
double probabilidade_central(double t, double nu)
{
    // At t = 0 the argument is 1 and the probability 0; as t grows the argument falls towards 0
    // and the probability rises towards 1. The bisection in t_student_95 relies on this steady
    // rise.
    return 1 - beta_incompleta(nu / 2, 0.5, nu / (nu + t * t));
}

bool ler_numero(const QString& texto, double& valor)
{
    return ler_decimal(texto, valor);
}

// `texto`, or `padrao` when it is empty.
double numero_ou(const QString& texto, double padrao)
{
    double v = padrao;
    // NaN marks a text that is filled in but unreadable. Callers test with forms such as `!(k >
    // 0)`, which NaN fails along with values out of range.
    if (!texto.trimmed().isEmpty() && !ler_numero(texto, v))
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

// Counts the decimals as typed, trailing zeros included: "1.250" has 3 and "12" has 0. A text that
// is not a number gives -1, so callers can tell it from a whole number.
int casas_do_texto(const QString& texto)
{
    double v = 0;
    if (!ler_decimal(texto, v))
        return -1;
    const QString t = texto.trimmed();
    const int ponto = t.indexOf('.');
    return ponto < 0 ? 0 : static_cast<int>(t.size() - ponto - 1);
}

// A row may have fewer cells than the column asked for; that reads as an empty text.
QString texto_celula(const Linha& linha, size_t coluna)
{
    return coluna < linha.size() ? linha[coluna].texto : QString();
}

// An empty list means every row, so a contribution without row numbers is not skipped.
bool aplica_se(const ComponenteIncerteza& c, int numero_linha)
{
    if (c.linhas.empty())
        return true;
    for (int l : c.linhas)
        if (l == numero_linha)
            return true;
    return false;
}

// Turns a half-width, or an expanded value for the normal case, into a standard uncertainty. `k`
// counts for the normal distribution alone; the other shapes have fixed divisors.
double divisor(Distribuicao d, double k)
{
    switch (d) {
    case Distribuicao::normal:
        return k;
    case Distribuicao::retangular:
        return std::sqrt(3.0);
    case Distribuicao::triangular:
        return std::sqrt(6.0);
    case Distribuicao::em_u:
        return std::sqrt(2.0);
    }
    return k;
}

// The other kinds ignore `percentual`, both when checked and when computed, so a text left there
// has no effect.
bool usa_percentual(EspecieComponente e)
{
    return e == EspecieComponente::padrao || e == EspecieComponente::outra;
}

bool usa_distribuicao(EspecieComponente e)
{
    return e == EspecieComponente::padrao || e == EspecieComponente::outra;
}

} // namespace

// Compares the texts, not their values: an empty k and "2" compute the same but count as different
// budgets.
bool ComponenteIncerteza::operator==(const ComponenteIncerteza& o) const
{
    return especie == o.especie && nome == o.nome && tipo == o.tipo && distribuicao == o.distribuicao &&
           valor == o.valor && percentual == o.percentual && k == o.k && n == o.n && m == o.m && nu == o.nu &&
           coeficiente == o.coeficiente && linhas == o.linhas;
}

QString nome_especie(EspecieComponente especie)
{
    switch (especie) {
    case EspecieComponente::padrao:
        return QString::fromUtf8("Padrão");
    case EspecieComponente::resolucao:
        return QString::fromUtf8("Resolução do instrumento");
    case EspecieComponente::repetibilidade:
        return QString::fromUtf8("Repetibilidade");
    case EspecieComponente::histerese:
        return QString::fromUtf8("Histerese");
    case EspecieComponente::outra:
        return QString::fromUtf8("Outra");
    }
    return {};
}

QString nome_distribuicao(Distribuicao distribuicao)
{
    switch (distribuicao) {
    case Distribuicao::normal:
        return QString::fromUtf8("Normal");
    case Distribuicao::retangular:
        return QString::fromUtf8("Retangular");
    case Distribuicao::triangular:
        return QString::fromUtf8("Triangular");
    case Distribuicao::em_u:
        return QString::fromUtf8("Em U");
    }
    return {};
}

// Leaves `valor` empty. For resolucao that already means the record's Resolução, but the other
// kinds are reported by problemas_componente until a value is given, and repetibilidade also needs
// its n.
ComponenteIncerteza componente_padrao(EspecieComponente especie)
{
    ComponenteIncerteza c;
    c.especie = especie;
    c.nome = nome_especie(especie);
    switch (especie) {
    case EspecieComponente::padrao:
        c.distribuicao = Distribuicao::normal;
        c.k = "2";
        break;
    case EspecieComponente::resolucao:
    case EspecieComponente::histerese:
        c.distribuicao = Distribuicao::retangular;
        break;
    case EspecieComponente::repetibilidade:
        c.tipo = 'A';
        c.distribuicao = Distribuicao::normal;
        c.m = "1";
        break;
    case EspecieComponente::outra:
        // The user names this kind; until then messages fall back on the kind's own name.
        c.nome.clear();
        c.distribuicao = Distribuicao::retangular;
        break;
    }
    return c;
}

// Collects the messages in a fixed order, and calcular_incerteza shows the first as the reason.
// Its row loop relies on these checks when it divides by k or √m and when it takes n − 1.
QStringList problemas_componente(const ComponenteIncerteza& c, int numero_linhas)
{
    QStringList p;
    const QString nome = c.nome.trimmed().isEmpty() ? nome_especie(c.especie) : c.nome.trimmed();
    const auto numero = [](const QString& t, double& v) { return ler_numero(t, v); };
    double v = 0;
    const bool valor_vazio = c.valor.trimmed().isEmpty();
    const bool percentual_vazio = c.percentual.trimmed().isEmpty();

    if (c.especie == EspecieComponente::resolucao && valor_vazio) {
        // The record's Resolução is checked where the rows are computed.
    } else if (usa_percentual(c.especie) && valor_vazio && !percentual_vazio) {
        // Given as % of the reading only.
    } else if (valor_vazio) {
        p << QString::fromUtf8("%1: falta o valor.").arg(nome);
    } else if (!numero(c.valor, v) || v < 0) {
        p << QString::fromUtf8("%1: o valor \"%2\" não é um número maior ou igual a zero.")
                 .arg(nome, c.valor);
    }
    if (usa_percentual(c.especie) && !percentual_vazio && (!numero(c.percentual, v) || v < 0))
        p << QString::fromUtf8("%1: o percentual da leitura \"%2\" não é um número maior ou igual a zero.")
                 .arg(nome, c.percentual);
    if (usa_distribuicao(c.especie) && c.distribuicao == Distribuicao::normal) {
        const double k = numero_ou(c.k, 2);
        // An empty k was read as 2 and passes; an unreadable one is NaN and fails here.
        if (!(k > 0))
            p << QString::fromUtf8("%1: o fator k \"%2\" não é um número maior que zero.").arg(nome, c.k);
    }
    if (c.especie == EspecieComponente::repetibilidade) {
        bool ok = false;
        const int n = c.n.trimmed().toInt(&ok);
        // Two readings are the least that leave one degree of freedom, since ν = n − 1.
        if (!ok || n < 2)
            p << QString::fromUtf8("%1: o número de leituras n deve ser um inteiro de 2 ou mais.").arg(nome);
        const int m = c.m.trimmed().isEmpty() ? 1 : c.m.trimmed().toInt(&ok);
        if (!ok || m < 1)
            p << QString::fromUtf8(
                     "%1: as leituras por valor da tabela (m) devem ser um inteiro de 1 ou mais.")
                     .arg(nome);
    } else if (!c.nu.trimmed().isEmpty()) {
        const double nu = numero_ou(c.nu, infinito);
        if (!(nu >= 1))
            p << QString::fromUtf8("%1: os graus de liberdade \"%2\" devem ser um número de 1 ou mais.")
                     .arg(nome, c.nu);
    }
    const double coef = numero_ou(c.coeficiente, 1);
    // Zero and negative coefficients are accepted; the sign is dropped when the contribution is
    // computed.
    if (!std::isfinite(coef))
        p << QString::fromUtf8("%1: o coeficiente de sensibilidade \"%2\" não é um número.")
                 .arg(nome, c.coeficiente);
    // One missing row is enough to report, so the search stops at the first.
    for (int l : c.linhas)
        if (l < 1 || l > numero_linhas) {
            p << QString::fromUtf8("%1: a linha %2 não existe na tabela.").arg(nome).arg(l);
            break;
        }
    return p;
}

double t_student_95(double nu)
{
    // 2Φ(2) − 1: the probability that k = 2 covers for a normal distribution.
    const double p = std::erf(2 / std::sqrt(2.0));
    // Infinite degrees of freedom are the normal distribution, whose factor is 2 by the choice of
    // p. NaN takes this path too.
    if (!(nu < infinito))
        return 2;
    double baixo = 2;
    double alto = 2;
    // With finite ν the tails are heavier, so t is above 2 and 2 serves as the lower bound. The
    // upper bound doubles until it encloses t: for ν = 1 it goes 2, 4, 8, 16, and t is about
    // 13.97.
    while (probabilidade_central(alto, nu) < p)
        alto *= 2;
    // Halves the bracket to a relative width of 1e-12; the count stops it should rounding prevent
    // that.
    for (int i = 0; i < 200 && alto - baixo > 1e-12 * alto; ++i) {
        const double meio = (baixo + alto) / 2;
        if (probabilidade_central(meio, nu) < p)
            baixo = meio;
        else
            alto = meio;
    }
    return (baixo + alto) / 2;
}

// Whole hundredths keep the factor exact as an integer: 200 for infinite ν, 1397 for ν = 1.
int fator_abrangencia_centesimos(double nu)
{
    return static_cast<int>(std::lround(t_student_95(nu) * 100));
}

double nu_efetivo_truncado(double nu_efetivo)
{
    if (!(nu_efetivo < infinito))
        return infinito;
    // Never below one: Welch-Satterthwaite gives at least the smallest ν of
    // the terms, which are 1 or more; only rounding can dip under it.
    return std::max(1.0, std::floor(nu_efetivo + 1e-9));
}

// For 0.0231 the text is 2.31000000000e-02: the first two digits are 23, the rest is not zero, so
// they become 24, and the exponent -2 − 1 gives 24 × 10^-3.
std::optional<ValorDecimal> arredondar_para_cima(double valor)
{
    if (!(valor > 0) || !std::isfinite(valor))
        return std::nullopt;
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.11e", valor);
    // d.ddddddddddde±xx: twelve digits and the exponent of the first.
    long long digitos = 0;
    const char* p = texto;
    // Collecting digits alone skips the decimal separator, whichever character the locale prints.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digitos = digitos * 10 + (*p - '0');
    const int expoente_primeiro = std::atoi(p + 1);
    long long dois = digitos / 10000000000LL; // first two of the twelve
    if (digitos % 10000000000LL != 0)
        ++dois;
    int expoente = expoente_primeiro - 1;
    // Rounding up can carry into a third digit: 0.0996 gives 99, then 100 × 10^-3, which is
    // rewritten as 10 × 10^-2.
    if (dois == 100) {
        dois = 10;
        ++expoente;
    }
    ValorDecimal v{dois, expoente};
    // Keep it in lowest terms: 0.10 and 0.1 are the same value.
    while (v.digitos % 10 == 0) {
        v.digitos /= 10;
        ++v.expoente;
    }
    return v;
}

// Padrão comes first because the test is on -1, not on 0: a whole number there settles the answer
// and Teste is not consulted.
int casas_da_linha(const Linha& linha)
{
    const int p = casas_do_texto(texto_celula(linha, 0));
    if (p >= 0)
        return p;
    const int t = casas_do_texto(texto_celula(linha, 1));
    return t >= 0 ? t : 0;
}

// For 2 × 10^-1 in a row with 3 decimals, its own digits need 1 and the second significant digit
// sits at 2, so 2 decimals are used: "20" is padded to "020" and becomes "0.20".
QString texto_decimal(const ValorDecimal& v, int casas_linha)
{
    // The decimals of its own digits, and those of the second significant
    // digit, which padding may reach but not pass.
    int digitos_significativos = 0;
    for (long long d = v.digitos; d > 0; d /= 10)
        ++digitos_significativos;
    const int casas_proprias = std::max(0, -v.expoente);
    const int casas_segundo = std::max(0, -(v.expoente + digitos_significativos - 2));
    const int casas = std::max(casas_proprias, std::min(casas_linha, casas_segundo));

    // digitos × 10^(expoente + casas) is the number without its point.
    QString d = QString::number(v.digitos) + QString(v.expoente + casas, '0');
    if (casas == 0)
        return d;
    // Leaves at least one digit before the point, so 24 × 10^-3 becomes "0024" and then "0.024".
    while (d.size() <= casas)
        d.prepend('0');
    return d.left(d.size() - casas) + "." + d.right(casas);
}

// Returns one entry per row, in table order, including rows that could not be calculated. The
// terms point into `orcamento`, so that budget has to outlive the result and keep its components
// in place.
std::vector<IncertezaLinha> calcular_incerteza(const OrcamentoIncerteza& orcamento, const Matriz& linhas,
                                               const QString& resolucao_registro, const QString& unidade)
{
    std::vector<IncertezaLinha> resultado(linhas.size());
    if (orcamento.componentes.empty()) {
        for (IncertezaLinha& r : resultado)
            r.motivo = QString::fromUtf8("Não há componentes no orçamento.");
        return resultado;
    }
    // A fault in one contribution stops every row, even those it does not apply to.
    QStringList problemas;
    for (const ComponenteIncerteza& c : orcamento.componentes)
        problemas << problemas_componente(c, static_cast<int>(linhas.size()));
    const ResolucaoLida resolucao = ler_resolucao(resolucao_registro, unidade);

    for (size_t i = 0; i < linhas.size(); ++i) {
        IncertezaLinha& r = resultado[i];
        if (!problemas.isEmpty()) {
            r.motivo = problemas.first();
            continue;
        }
        const int numero_linha = static_cast<int>(i) + 1;
        double leitura = 0;
        // An unreadable Padrão is not an error yet; it matters only if a contribution is given as
        // a percentage of it.
        const bool leitura_lida = ler_decimal(texto_celula(linhas[i], 0), leitura);
        double soma_quadrados = 0;
        double soma_quartas = 0;
        for (const ComponenteIncerteza& c : orcamento.componentes) {
            if (!aplica_se(c, numero_linha))
                continue;
            ParcelaIncerteza parcela;
            parcela.componente = &c;
            parcela.nu = infinito;
            const double valor = numero_ou(c.valor, 0);
            switch (c.especie) {
            case EspecieComponente::padrao:
            case EspecieComponente::outra: {
                double meia_largura = valor;
                if (!c.percentual.trimmed().isEmpty()) {
                    if (!leitura_lida) {
                        r.motivo = QString::fromUtf8("%1: o Padrão da linha não é um número, e o valor é "
                                                     "dado em % da leitura.")
                                       .arg(c.nome);
                        break;
                    }
                    // With a value of 0.01 and 0.1 % of a reading of -10, the sum is 0.01 + 0.01 =
                    // 0.02, and k = 2 makes u = 0.01. The absolute value keeps a negative reading
                    // from reducing it.
                    meia_largura += numero_ou(c.percentual, 0) / 100 * std::fabs(leitura);
                }
                parcela.u = meia_largura / divisor(c.distribuicao, numero_ou(c.k, 2));
                parcela.nu = numero_ou(c.nu, infinito);
                break;
            }
            case EspecieComponente::resolucao: {
                double r_valor = valor;
                if (c.valor.trimmed().isEmpty()) {
                    if (!resolucao.valida()) {
                        r.motivo = resolucao.estado == EstadoResolucao::outra_unidade
                                       ? QString::fromUtf8("A Resolução do instrumento está em %1, e a "
                                                           "unidade da calibração é %2.")
                                             .arg(resolucao.unidade_escrita, unidade)
                                       : QString::fromUtf8("A Resolução do instrumento (\"%1\") não é um "
                                                           "número: preencha-a ou dê o valor no orçamento.")
                                             .arg(resolucao_registro.trimmed());
                        break;
                    }
                    r_valor = resolucao.valor;
                }
                // The resolution is a full width, so √12 combines halving it with the rectangular
                // divisor √3.
                parcela.u = r_valor / std::sqrt(12.0);
                parcela.nu = numero_ou(c.nu, infinito);
                break;
            }
            case EspecieComponente::histerese:
                parcela.u = valor / std::sqrt(12.0);
                parcela.nu = numero_ou(c.nu, infinito);
                break;
            case EspecieComponente::repetibilidade:
                // The mean of m readings varies less than one reading by √m, while ν still comes
                // from the n readings behind s.
                parcela.u = valor / std::sqrt(c.m.trimmed().isEmpty() ? 1.0 : c.m.trimmed().toDouble());
                parcela.nu = c.n.trimmed().toInt() - 1;
                break;
            }
            // The breaks inside the switch leave only the switch; this one ends the row's
            // contributions before the failed term is added.
            if (!r.motivo.isEmpty())
                break;
            parcela.contribuicao = std::fabs(numero_ou(c.coeficiente, 1)) * parcela.u;
            const double q = parcela.contribuicao * parcela.contribuicao;
            soma_quadrados += q;
            // A term with infinite ν adds nothing to the Welch-Satterthwaite denominator.
            if (parcela.nu < infinito)
                soma_quartas += q * q / parcela.nu;
            r.parcelas.push_back(parcela);
        }
        // Terms gathered before the failure are dropped, so the row does not show a partial
        // budget.
        if (!r.motivo.isEmpty()) {
            r.parcelas.clear();
            continue;
        }
        r.u_c = std::sqrt(soma_quadrados);
        // Also reached when no contribution applies to this row, as the sum is then empty.
        if (!(r.u_c > 0)) {
            r.motivo = QString::fromUtf8("A incerteza combinada da linha é zero.");
            continue;
        }
        // Contributions of 0.03 with infinite ν and 0.04 with ν = 4 give u_c = 0.05 and 0.0025² /
        // (0.04⁴ / 4) ≈ 9.77. Truncated to 9 that means k = 2.32, so U is 0.116, rounded up to
        // 0.12.
        r.nu_efetivo = soma_quartas > 0 ? soma_quadrados * soma_quadrados / soma_quartas : infinito;
        r.k_centesimos = fator_abrangencia_centesimos(nu_efetivo_truncado(r.nu_efetivo));
        const auto U = arredondar_para_cima(r.k_centesimos / 100.0 * r.u_c);
        if (!U) {
            r.motivo = QString::fromUtf8("A incerteza expandida da linha não pôde ser calculada.");
            continue;
        }
        r.U = *U;
        r.texto = texto_decimal(r.U, casas_da_linha(linhas[i]));
        // Set last, so a true flag means that U and its text are both filled in.
        r.calculada = true;
    }
    return resultado;
}

bool incerteza_sobrescrita(const QString& celula, const IncertezaLinha& calculada)
{
    // Without a calculated U there is nothing to override, whatever the cell holds.
    if (!calculada.calculada || celula.trimmed().isEmpty())
        return false;
    double na_celula = 0;
    double do_orcamento = 0;
    if (!ler_decimal(celula, na_celula) || !ler_decimal(calculada.texto, do_orcamento))
        return true;
    // Exact comparison works because both sides are decimal texts read by the same function, with
    // no arithmetic in between.
    return na_celula != do_orcamento;
}

} // namespace qpc
