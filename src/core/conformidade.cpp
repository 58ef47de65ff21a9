/*
 * Decides for each row of a results table whether its error meets a tolerance, and words the
 * statement that goes with those decisions. The settings arrive as typed text: ler_configuracao
 * turns them into numbers once per call and collects problems, and a single problem leaves all
 * rows without evaluation. avaliar_conformidade then works out tolerance limits, acceptance limits
 * and a probability for each usable row, with coverage factors that fatores_abrangencia can
 * supply. texto_declaracao must get the same configuration the evaluation was made with, since it
 * combines both to state the risk.
 */
#include "core/conformidade.h"

#include "core/incerteza.h"
#include "core/numeros.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qpc {

namespace {

// The results table's columns by position.
constexpr int COLUNA_PADRAO = 0;
constexpr int COLUNA_ERRO = 2;
constexpr int COLUNA_INCERTEZA = 3;

// Coverage factor for rows with no computed one, and for the risk text when no point was
// evaluated.
constexpr double K_PADRAO = 2;

// Limits are sums of typed decimals (0.1 + 0.2 % of 100); the last bits of
// the binary value must not move a point that sits exactly on a limit.
bool ate(double a, double b)
{
    // The slack grows with the numbers but never drops below 1e-9: for limits near 500 it is 5e-7,
    // for limits near 0.1 still 1e-9.
    const double folga = 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
    return a <= b + folga;
}

// Both ends are inclusive and each gets the slack of ate, so a value on a limit counts as inside.
bool entre(double inferior, double valor, double superior)
{
    return ate(inferior, valor) && ate(valor, superior);
}

QString virgula(QString texto)
{
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A typed number as the statement prints it.
QString digitado(const QString& texto)
{
    return virgula(texto.trimmed());
}

QString com_unidade(const QString& numero, const QString& unidade)
{
    return unidade.isEmpty() ? numero : numero + QLatin1Char(' ') + unidade;
}

bool usa_valor(FormaTolerancia f)
{
    return f == FormaTolerancia::valor || f == FormaTolerancia::valor_mais_percentual;
}

// Written as an exclusion, so a new form counts as having a percentage part unless it is named
// here.
bool usa_percentual(FormaTolerancia f)
{
    return f != FormaTolerancia::valor;
}

// One side of the tolerance read: the value and the percentage, or why not.
struct LadoLido {
    // Both parts are widths without sign, and a part the form does not use stays at 0.
    double valor = 0;
    double percentual = 0;
};

// Reads only the fields the form uses, so text left in an unused field raises no problem. Both
// parts are tried before giving up, which lets one call report two messages. nome_lado ends the
// field's name in a message and is empty for a symmetric tolerance.
std::optional<LadoLido> ler_lado(FormaTolerancia forma, const QString& valor, const QString& percentual,
                                 const QString& nome_lado, QStringList& problemas)
{
    LadoLido lado;
    bool certo = true;
    const auto ler = [&](const QString& texto, const QString& nome, double& destino) {
        // With value + % either part may be left empty (counts as 0).
        if (texto.trimmed().isEmpty() && forma == FormaTolerancia::valor_mais_percentual)
            return;
        const auto n = ler_numero_digitado(texto);
        // Zero is accepted but a minus sign is not: each side is a width, and the lower limit gets
        // its sign where the limits are built.
        if (!n || *n < 0) {
            problemas << (texto.trimmed().isEmpty()
                              ? QStringLiteral("A tolerância (%1%2) não foi preenchida.").arg(nome, nome_lado)
                              : QStringLiteral("A tolerância (%1%2) \"%3\" não é um número positivo.")
                                    .arg(nome, nome_lado, texto.trimmed()));
            certo = false;
            return;
        }
        destino = *n;
    };
    if (usa_valor(forma))
        ler(valor, QStringLiteral("valor"), lado.valor);
    if (usa_percentual(forma))
        ler(percentual, QStringLiteral("%"), lado.percentual);
    if (!certo)
        return std::nullopt;
    return lado;
}

// Distance from zero error to the limit on one side. With value 0.1, percentage 0.2 and a padrao
// of -100, valor_mais_percentual gives 0.1 + 0.002 * 100 = 0.3; fabs keeps the width from going
// negative for negative readings.
double largura_lado(FormaTolerancia forma, const LadoLido& lado, double padrao, double amplitude)
{
    switch (forma) {
    case FormaTolerancia::valor:
        return lado.valor;
    case FormaTolerancia::percentual_leitura:
        return lado.percentual / 100 * std::fabs(padrao);
    case FormaTolerancia::percentual_faixa:
        return lado.percentual / 100 * amplitude;
    case FormaTolerancia::valor_mais_percentual:
        return lado.valor + lado.percentual / 100 * std::fabs(padrao);
    }
    return 0;
}

// The setting read once for all rows.
struct ConfiguracaoLida {
    // A side is empty when its text could not be read, and then problemas holds a message about
    // it. An empty problemas is therefore what allows both sides to be dereferenced.
    std::optional<LadoLido> superior;
    std::optional<LadoLido> inferior;
    // Filled only for percentual_faixa; the callers use an amplitude of 0 for the other forms,
    // which do not look at it.
    std::optional<FaixaIndicacao> faixa;
    double r = 0; // guard band in multiples of U (0: none)
};

ConfiguracaoLida ler_configuracao(const ConfiguracaoConformidade& c, const QString& faixa_texto,
                                  const QString& unidade, QStringList& problemas)
{
    ConfiguracaoLida lida;
    if (c.assimetrica) {
        lida.superior = ler_lado(c.forma, c.valor, c.percentual, QStringLiteral(", superior"), problemas);
        lida.inferior = ler_lado(c.forma, c.valor_inferior, c.percentual_inferior,
                                 QStringLiteral(", inferior"), problemas);
    } else {
        lida.superior = ler_lado(c.forma, c.valor, c.percentual, QString(), problemas);
        lida.inferior = lida.superior;
    }
    // Refused only when both sides are zero, so an asymmetric tolerance may still have one side of
    // no width. Unused parts are 0 and cannot hide an empty tolerance.
    if (lida.superior && lida.inferior && lida.superior->valor == 0 && lida.superior->percentual == 0 &&
        lida.inferior->valor == 0 && lida.inferior->percentual == 0)
        problemas << QStringLiteral("A declaração de conformidade foi pedida sem tolerância (zero).");
    if (c.forma == FormaTolerancia::percentual_faixa) {
        lida.faixa = ler_faixa_indicacao(faixa_texto, unidade);
        if (!lida.faixa)
            problemas << (faixa_texto.trimmed().isEmpty()
                              ? QStringLiteral("A tolerância é um % da faixa, mas a Faixa de Indicação está "
                                               "vazia (escreva, por exemplo, \"0 a 10\").")
                              : QStringLiteral(
                                    "A tolerância é um % da faixa, mas a Faixa de Indicação \"%1\" "
                                    "não é uma faixa legível (por exemplo, \"-0,8 a 10\" ou "
                                    "\"0 a 10\").")
                                    .arg(faixa_texto.trimmed()));
    }
    // The guard band is w = r·U. banda_guarda_u and nao_binaria share r = 1, and
    // avaliar_conformidade tells them apart when it picks the decision.
    switch (c.regra) {
    case RegraDecisao::aceitacao_simples:
        lida.r = 0;
        break;
    case RegraDecisao::banda_guarda_u:
    case RegraDecisao::nao_binaria:
        lida.r = 1;
        break;
    case RegraDecisao::banda_guarda_r: {
        const auto r = ler_numero_digitado(c.fator_r);
        // An r of 0 is accepted and gives the same limits as simple acceptance. On a bad r the
        // field stays 0, but the message stops the evaluation before it is used.
        if (!r || *r < 0)
            problemas << QStringLiteral("O fator r da banda de guarda \"%1\" não é um número positivo.")
                             .arg(c.fator_r.trimmed());
        else
            lida.r = *r;
        break;
    }
    }
    return lida;
}

// A row that ends before the column reads as empty text. coluna must not be negative, because it
// would pass the comparison and turn into a huge index in the cast.
QString texto_celula(const Linha& linha, int coluna)
{
    return coluna < static_cast<int>(linha.size()) ? linha[static_cast<size_t>(coluna)].texto : QString();
}

std::optional<double> numero_celula(const Linha& linha, int coluna)
{
    double v = 0;
    // Cells go straight to ler_decimal, without the comma handling that ler_numero_digitado gives
    // to typed settings.
    if (!ler_decimal(texto_celula(linha, coluna), v))
        return std::nullopt;
    return v;
}

// linha counts from 0 and the text from 1: index 2 with Padrão "10.5" and unit "mm" gives "3
// (Padrão 10,5 mm)". Without a Padrão only the number is left.
QString nome_ponto(const AvaliacaoPonto& p, const QString& unidade)
{
    const QString padrao = p.padrao.trimmed();
    if (padrao.isEmpty())
        return QString::number(p.linha + 1);
    return QStringLiteral("%1 (Padrão %2)").arg(p.linha + 1).arg(com_unidade(virgula(padrao), unidade));
}

// "o ponto 3 (...)", "os pontos 3 (...) e 5 (...)".
QString lista_pontos(const std::vector<const AvaliacaoPonto*>& pontos, const QString& unidade)
{
    // pontos must hold at least one point, since last() is taken below; texto_declaracao tests
    // each list before calling.
    QStringList nomes;
    for (const AvaliacaoPonto* p : pontos)
        nomes << nome_ponto(*p, unidade);
    QString lista = nomes.last();
    if (nomes.size() > 1)
        lista = QStringList(nomes.mid(0, nomes.size() - 1)).join(QStringLiteral(", ")) +
                QStringLiteral(" e ") + lista;
    return (nomes.size() == 1 ? QStringLiteral("o ponto ") : QStringLiteral("os pontos ")) + lista;
}

QString texto_lado(const ConfiguracaoConformidade& c, const QString& valor, const QString& percentual,
                   const QString& base_percentual, const QString& unidade)
{
    // Built from the typed text and not from the parsed number, so the statement keeps the digits
    // as they were entered: "0.50" prints as "0,50". An empty part prints as 0.
    const QString v = com_unidade(digitado(valor.trimmed().isEmpty() ? QStringLiteral("0") : valor), unidade);
    const QString p = digitado(percentual.trimmed().isEmpty() ? QStringLiteral("0") : percentual) +
                      QStringLiteral(" % ") + base_percentual;
    switch (c.forma) {
    case FormaTolerancia::valor:
        return v;
    case FormaTolerancia::percentual_leitura:
    case FormaTolerancia::percentual_faixa:
        return p;
    case FormaTolerancia::valor_mais_percentual: {
        // A part left empty or zero is not written.
        const bool sem_valor = ler_numero_digitado(valor).value_or(0) == 0;
        const bool sem_percentual = ler_numero_digitado(percentual).value_or(0) == 0;
        // With value "0,1" and no percentage only "0,1" and its unit are printed. When both parts
        // are zero neither is dropped, so the side never prints as empty text.
        if (sem_percentual && !sem_valor)
            return v;
        if (sem_valor && !sem_percentual)
            return p;
        return QStringLiteral("(%1 + %2)").arg(v, p);
    }
    }
    return QString();
}

// Rounded up to two significant digits: a bound that is "at most" never
// prints below itself.
QString percentual_para_cima(double p)
{
    const double pct = p * 100;
    if (pct <= 0)
        return QStringLiteral("0");
    // escala is the place of the second significant digit. For p = 0.02275, pct is 2.275 and
    // escala 0.1, so 22.75 goes up to 23 and prints as "2,3". The 1e-9 keeps a binary rounding
    // tail from lifting an exact 23 to 24.
    const double escala = std::pow(10.0, std::floor(std::log10(pct)) - 1);
    return texto_numero(std::ceil(pct / escala - 1e-9) * escala, 2);
}

// The smallest k gives the largest u = U/k and so the highest risk, which makes a bound computed
// from it hold for all evaluated points. Inside the loop, 0 means that no k has been found yet.
double k_minimo(const AvaliacaoConformidade& a)
{
    double k = 0;
    for (const AvaliacaoPonto& p : a.pontos)
        if (p.avaliado() && (k == 0 || p.k < k))
            k = p.k;
    return k > 0 ? k : K_PADRAO;
}

} // namespace

bool ConfiguracaoConformidade::operator==(const ConfiguracaoConformidade& o) const
{
    // The fields are compared as typed, so "0.1" and "0,1" make two configurations differ although
    // they read as the same number.
    return forma == o.forma && valor == o.valor && percentual == o.percentual &&
           assimetrica == o.assimetrica && valor_inferior == o.valor_inferior &&
           percentual_inferior == o.percentual_inferior && regra == o.regra && fator_r == o.fator_r &&
           especificacao == o.especificacao;
}

std::optional<double> ler_numero_digitado(const QString& texto)
{
    QString t = texto.trimmed();
    // Comma and point both count as the decimal mark, so text with both, such as "1.234,5", is
    // refused instead of guessing which one groups thousands.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double v = 0;
    if (!ler_decimal(t, v))
        return std::nullopt;
    return v;
}

// Blanks are required around the joining word but not before a unit: with unit "mm", "0mm a 10 mm"
// is read and "0a10" is not.
std::optional<FaixaIndicacao> ler_faixa_indicacao(const QString& texto, const QString& unidade)
{
    // Two numbers joined by "a" or "até", each maybe followed by a unit.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([-+]?[0-9]+(?:[.,][0-9]+)?)\\s*(\\S*?)\\s+(?:a|até)\\s+([-+]?[0-9]+(?:[.,][0-9]"
                       "+)?)\\s*(\\S*)\\s*$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    // Either unit may be left out, but one that is written must equal unidade exactly, upper and
    // lower case included; nothing is converted.
    for (const int grupo : {2, 4}) {
        const QString u = m.captured(grupo);
        if (!u.isEmpty() && u != unidade.trimmed())
            return std::nullopt;
    }
    const auto minimo = ler_numero_digitado(m.captured(1));
    const auto maximo = ler_numero_digitado(m.captured(3));
    // Equal or reversed ends are refused, so "10 a 0" gives no range and a percentage of the range
    // never works with a zero or negative span.
    if (!minimo || !maximo || !(*maximo > *minimo))
        return std::nullopt;
    return FaixaIndicacao{*minimo, *maximo};
}

// Cumulative distribution of the standard normal. Going through erfc keeps the small values of the
// lower tail accurate, where 1 + erf would lose digits by cancellation.
double distribuicao_normal(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// u is the standard uncertainty and not the expanded U, and it must be above zero because it
// divides. With limits -1 and 1, erro 0 and u 0.5 the result is the mass within two standard
// deviations, about 0.954.
double probabilidade_conformidade(double inferior, double superior, double erro, double u)
{
    return distribuicao_normal((superior - erro) / u) - distribuicao_normal((inferior - erro) / u);
}

// An empty table does not count as conforming: all_of is true for no points, so emptiness is
// tested first. conforme_condicional does not count either.
bool AvaliacaoConformidade::todos_conformes() const
{
    return problemas.isEmpty() && !pontos.empty() &&
           std::all_of(pontos.begin(), pontos.end(),
                       [](const AvaliacaoPonto& p) { return p.decisao == Decisao::conforme; });
}

// The result has one factor per row of linhas, in the same order, which is how
// avaliar_conformidade looks them up.
std::vector<double> fatores_abrangencia(const Matriz& linhas, const OrcamentoIncerteza& orcamento,
                                        const QString& resolucao, const QString& unidade)
{
    // A typed U is taken as stated for a coverage probability of about 95 %.
    std::vector<double> k(linhas.size(), K_PADRAO);
    if (orcamento.componentes.empty())
        return k;
    const std::vector<IncertezaLinha> calculadas = calcular_incerteza(orcamento, linhas, resolucao, unidade);
    for (size_t i = 0; i < linhas.size() && i < calculadas.size(); ++i) {
        const IncertezaLinha& c = calculadas[i];
        const QString celula = texto_celula(linhas[i], COLUNA_INCERTEZA);
        // The computed k belongs to the computed uncertainty, so it applies only while the cell is
        // filled and incerteza_sobrescrita does not report it as replaced; other rows keep the
        // default. A k_centesimos of 213 becomes 2.13.
        if (c.calculada && c.k_centesimos > 0 && !celula.trimmed().isEmpty() &&
            !incerteza_sobrescrita(celula, c))
            k[i] = c.k_centesimos / 100.0;
    }
    return k;
}

// Returns one point per row in row order, including rows that cannot be evaluated, so counts and
// row numbers match the table. fatores_k may be shorter than linhas; a missing or non-positive
// factor leaves the point's initial k.
AvaliacaoConformidade avaliar_conformidade(const ConfiguracaoConformidade& configuracao, const Matriz& linhas,
                                           const QString& faixa_indicacao, const QString& unidade,
                                           const std::vector<double>& fatores_k)
{
    AvaliacaoConformidade a;
    const ConfiguracaoLida lida = ler_configuracao(configuracao, faixa_indicacao, unidade, a.problemas);
    const bool precisa_padrao = configuracao.forma == FormaTolerancia::percentual_leitura ||
                                configuracao.forma == FormaTolerancia::valor_mais_percentual;
    a.pontos.reserve(linhas.size());
    for (size_t i = 0; i < linhas.size(); ++i) {
        const Linha& linha = linhas[i];
        AvaliacaoPonto p;
        p.linha = static_cast<int>(i);
        p.padrao = texto_celula(linha, COLUNA_PADRAO);
        if (i < fatores_k.size() && fatores_k[i] > 0)
            p.k = fatores_k[i];
        const auto erro = numero_celula(linha, COLUNA_ERRO);
        const auto incerteza = numero_celula(linha, COLUNA_INCERTEZA);
        const auto padrao = numero_celula(linha, COLUNA_PADRAO);
        // The first reason that applies is the one kept. Problems in the settings come first
        // because past this chain both sides of the tolerance are dereferenced, and the test for a
        // positive uncertainty protects the division in the probability.
        if (!a.problemas.isEmpty())
            p.motivo = QStringLiteral("sem tolerância aplicável");
        else if (!erro)
            p.motivo = QStringLiteral("sem Erro numérico");
        else if (!incerteza)
            p.motivo = QStringLiteral("sem Incerteza numérica");
        else if (!(*incerteza > 0))
            p.motivo = QStringLiteral("Incerteza não positiva");
        else if (precisa_padrao && !padrao)
            p.motivo = QStringLiteral("sem Padrão numérico");
        // A point with a motivo stays in the list, but no limits, probability or decision are
        // worked out for it.
        if (!p.motivo.isEmpty()) {
            a.pontos.push_back(std::move(p));
            continue;
        }
        p.erro = *erro;
        p.incerteza = *incerteza;
        const double amplitude = lida.faixa ? lida.faixa->amplitude() : 0;
        // padrao can be missing here only for the forms whose width ignores it, so this 0 never
        // shapes a limit.
        const double base = padrao.value_or(0);
        p.limite_superior = largura_lado(configuracao.forma, *lida.superior, base, amplitude);
        p.limite_inferior = -largura_lado(configuracao.forma, *lida.inferior, base, amplitude);
        // The guard band moves both limits inwards. With limits of -1 and 1, U = 0.2 and r = 1,
        // acceptance runs from -0.8 to 0.8.
        const double w = lida.r * p.incerteza;
        p.aceitacao_inferior = p.limite_inferior + w;
        p.aceitacao_superior = p.limite_superior - w;
        // Uses the tolerance limits and not the acceptance limits, so p_c does not depend on the
        // decision rule. Dividing U by k gives the standard uncertainty the function expects.
        p.p_c = probabilidade_conformidade(p.limite_inferior, p.limite_superior, p.erro, p.incerteza / p.k);

        // With limits of -1 and 1 and w = 0.2, an Erro of 0.5 is conforme, 0.9
        // conforme_condicional, 1.1 nao_conforme_condicional and 1.5 nao_conforme. The other rules
        // have only two outcomes, so there 0.9 is already nao_conforme.
        if (configuracao.regra == RegraDecisao::nao_binaria) {
            if (entre(p.limite_inferior, p.erro, p.limite_superior))
                p.decisao = entre(p.aceitacao_inferior, p.erro, p.aceitacao_superior)
                                ? Decisao::conforme
                                : Decisao::conforme_condicional;
            else
                p.decisao = entre(p.limite_inferior - w, p.erro, p.limite_superior + w)
                                ? Decisao::nao_conforme_condicional
                                : Decisao::nao_conforme;
        } else {
            // A guard band wider than half the tolerance leaves no acceptance
            // zone: nothing can be accepted.
            p.decisao = ate(p.aceitacao_inferior, p.aceitacao_superior) &&
                                entre(p.aceitacao_inferior, p.erro, p.aceitacao_superior)
                            ? Decisao::conforme
                            : Decisao::nao_conforme;
        }
        a.pontos.push_back(std::move(p));
    }
    return a;
}

// Gives the lower and upper limit for one padrao, through the same reading and widths as
// avaliar_conformidade, so both agree. The guard band is not applied, yet a bad fator_r still
// yields no limits, because any problem does.
std::optional<std::pair<double, double>> limites_tolerancia(const ConfiguracaoConformidade& configuracao,
                                                            double padrao, const QString& faixa_indicacao,
                                                            const QString& unidade)
{
    QStringList problemas;
    const ConfiguracaoLida lida = ler_configuracao(configuracao, faixa_indicacao, unidade, problemas);
    if (!problemas.isEmpty())
        return std::nullopt;
    const double amplitude = lida.faixa ? lida.faixa->amplitude() : 0;
    return std::pair{-largura_lado(configuracao.forma, *lida.inferior, padrao, amplitude),
                     largura_lado(configuracao.forma, *lida.superior, padrao, amplitude)};
}

QString texto_decisao(Decisao decisao)
{
    switch (decisao) {
    case Decisao::conforme:
        return QStringLiteral("Conforme");
    case Decisao::conforme_condicional:
        return QStringLiteral("Conforme condicional");
    case Decisao::nao_conforme_condicional:
        return QStringLiteral("Não conforme condicional");
    case Decisao::nao_conforme:
        return QStringLiteral("Não conforme");
    case Decisao::sem_avaliacao:
        return QStringLiteral("sem avaliação");
    }
    return QString();
}

QString texto_numero(double valor, int digitos)
{
    // Zero and non-finite values have no usable base-10 exponent, so they leave before the
    // logarithm.
    if (valor == 0 || !std::isfinite(valor))
        return QStringLiteral("0");
    // Fixed notation with as many decimals as the significant digits need.
    const int ordem = static_cast<int>(std::floor(std::log10(std::fabs(valor))));
    // For 0.01234 and 3 digits, ordem is -2 and casas 4, giving 0.0123. For 1234.5 the sum is -1
    // and is raised to 0, so digits before the decimal mark are never rounded away. The cap of 12
    // limits very small values.
    const int casas = std::clamp(digitos - 1 - ordem, 0, 12);
    QString t = texto_fixo(valor, casas);
    // Zeros are trimmed only after a decimal point; without this test 100 would shrink to 1.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A tiny negative value can round to zero at 12 places and keep its sign, which would print as
    // "-0".
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return virgula(t);
}

QString texto_probabilidade(double p)
{
    // The cut-offs are where one decimal would round to 100,0 or 0,0: 99.94 still prints as "99,9
    // %", while 99.96 becomes "> 99,9 %".
    const double pct = p * 100;
    // Under a normal distribution neither 0 nor 1 is ever reached: one
    // decimal must not print them as if they were.
    if (pct >= 99.95)
        return QStringLiteral("> 99,9 %");
    if (pct < 0.05)
        return QStringLiteral("< 0,1 %");
    return virgula(texto_fixo(pct, 1)) + QStringLiteral(" %");
}

QString texto_tolerancia(const ConfiguracaoConformidade& c, const QString& faixa_indicacao,
                         const QString& unidade)
{
    QString base;
    if (c.forma == FormaTolerancia::percentual_faixa) {
        base = QStringLiteral("da amplitude da Faixa de Indicação");
        // An unreadable range only leaves out the numbers in brackets here; ler_configuracao is
        // what reports it as a problem.
        if (const auto f = ler_faixa_indicacao(faixa_indicacao, unidade))
            base += QStringLiteral(" (%1 a %2, amplitude %3)")
                        .arg(texto_numero(f->minimo), com_unidade(texto_numero(f->maximo), unidade),
                             com_unidade(texto_numero(f->amplitude()), unidade));
    } else {
        base = QStringLiteral("do valor do Padrão");
    }
    const QString superior = texto_lado(c, c.valor, c.percentual, base, unidade);
    if (!c.assimetrica)
        return QStringLiteral("± ") + superior;
    // The lower side is typed without a sign, so the minus is written here: widths of 0,1 and 0,3
    // in mm give "-0,1 mm a +0,3 mm".
    return QStringLiteral("-%1 a +%2")
        .arg(texto_lado(c, c.valor_inferior, c.percentual_inferior, base, unidade), superior);
}

// Highest probability of accepting a point wrongly. An Erro on the acceptance limit lies w = r·U
// inside the tolerance limit, which is r·k standard uncertainties, and the risk is the tail beyond
// that. With r = 1 and k = 2 it is about 0.02275.
double risco_maximo(const ConfiguracaoConformidade& c, const AvaliacaoConformidade& a)
{
    double r = 1;
    switch (c.regra) {
    case RegraDecisao::aceitacao_simples:
        // With no guard band an Erro may sit on the tolerance limit itself, where half of the
        // distribution lies outside, whatever k is.
        return 0.5;
    case RegraDecisao::banda_guarda_u:
    case RegraDecisao::nao_binaria:
        break;
    case RegraDecisao::banda_guarda_r:
        r = ler_numero_digitado(c.fator_r).value_or(0);
        break;
    }
    return 1 - distribuicao_normal(r * k_minimo(a));
}

QStringList TextoDeclaracao::frases() const
{
    QStringList f;
    // The order of this list is the order of the printed sentences; parts left empty, such as an
    // absent especificação, are skipped.
    for (const QString* t : {&resultado, &especificacao, &tolerancia, &regra, &risco, &probabilidade})
        if (!t->isEmpty())
            f << *t;
    return f;
}

TextoDeclaracao texto_declaracao(const ConfiguracaoConformidade& c, const AvaliacaoConformidade& a,
                                 const QString& faixa_indicacao, const QString& unidade)
{
    TextoDeclaracao t;
    const QString alvo = c.especificacao.trimmed().isEmpty() ? QStringLiteral("à tolerância")
                                                             : QStringLiteral("à especificação");

    // Indexed by the numeric value of Decisao, so its values must stay within 0 to 4 and a sixth
    // decision needs a larger array. The pointers refer to a.pontos, which must outlive them.
    std::vector<const AvaliacaoPonto*> por_decisao[5];
    for (const AvaliacaoPonto& p : a.pontos)
        por_decisao[static_cast<int>(p.decisao)].push_back(&p);
    const auto& conformes = por_decisao[static_cast<int>(Decisao::conforme)];
    const auto& sem = por_decisao[static_cast<int>(Decisao::sem_avaliacao)];
    const int total = static_cast<int>(a.pontos.size());
    // Tested before the counts: with a problem in the settings no point has a decision, and the
    // messages explain that once for the whole table.
    if (!a.problemas.isEmpty()) {
        t.resultado =
            QStringLiteral("Resultado: nenhum ponto foi avaliado. ") + a.problemas.join(QLatin1Char(' '));
    } else if (total == 0) {
        t.resultado = QStringLiteral("Resultado: a tabela de resultados não tem pontos.");
    } else if (static_cast<int>(conformes.size()) == total) {
        t.resultado =
            total == 1
                ? QStringLiteral("Resultado: o ponto é conforme %1.").arg(alvo)
                : QStringLiteral("Resultado: todos os %1 pontos são conformes %2.").arg(total).arg(alvo);
    } else {
        QStringList partes;
        partes << QStringLiteral("Resultado: %1 de %2 pontos conformes %3.")
                      .arg(conformes.size())
                      .arg(total)
                      .arg(alvo);
        // Sets the order of the sentences after the count. Conforming points are missing here
        // because the first sentence counts them, and points without evaluation get their own
        // sentence below.
        const struct {
            Decisao decisao;
            const char* singular;
            const char* plural;
        } grupos[] = {
            {Decisao::nao_conforme, "não é conforme", "não são conformes"},
            {Decisao::nao_conforme_condicional, "é não conforme condicional",
             "são não conformes condicionais"},
            {Decisao::conforme_condicional, "é conforme condicional", "são conformes condicionais"},
        };
        for (const auto& g : grupos) {
            const auto& lista = por_decisao[static_cast<int>(g.decisao)];
            if (lista.empty())
                continue;
            QString frase = lista_pontos(lista, unidade) + QLatin1Char(' ') +
                            QString::fromUtf8(lista.size() == 1 ? g.singular : g.plural) + QLatin1Char('.');
            // lista_pontos begins in lower case, with "o ponto" or "os pontos", and here it opens
            // a sentence.
            frase[0] = frase[0].toUpper();
            partes << frase;
        }
        if (!sem.empty()) {
            QString frase =
                lista_pontos(sem, unidade) +
                QString::fromUtf8(sem.size() == 1 ? " ficou sem avaliação" : " ficaram sem avaliação") +
                QStringLiteral(" (sem Erro ou Incerteza numéricos).");
            frase[0] = frase[0].toUpper();
            partes << frase;
        }
        t.resultado = partes.join(QLatin1Char(' '));
    }

    if (!c.especificacao.trimmed().isEmpty())
        t.especificacao = QStringLiteral("Especificação: %1.").arg(c.especificacao.trimmed());
    t.tolerancia = QStringLiteral("Tolerância: %1.").arg(texto_tolerancia(c, faixa_indicacao, unidade));

    const QString referencia = QStringLiteral("ILAC-G8:09/2019");
    // The smallest k, the same one risco_maximo works with, so the k printed in the risk sentence
    // belongs to the percentage beside it.
    const double k = k_minimo(a);
    const QString risco = percentual_para_cima(risco_maximo(c, a));
    switch (c.regra) {
    case RegraDecisao::aceitacao_simples:
        t.regra =
            QStringLiteral("Regra de decisão: aceitação simples, com o limite de aceitação igual ao limite "
                           "de tolerância (%1, 4.2.1).")
                .arg(referencia);
        t.risco =
            QStringLiteral("Risco: na aceitação simples, a probabilidade de falsa aceitação de um ponto "
                           "pode chegar a 50 % quando o Erro está sobre o limite de tolerância.");
        break;
    case RegraDecisao::banda_guarda_u:
    case RegraDecisao::banda_guarda_r: {
        // The sentence needs the band both with and without its prefix. mid(4) below cuts "w = ",
        // so "w = 1,5·U" also gives "1,5·U"; the prefix must stay four characters long.
        const QString w = c.regra == RegraDecisao::banda_guarda_u
                              ? QStringLiteral("w = U")
                              : QStringLiteral("w = %1·U").arg(digitado(c.fator_r));
        t.regra = QStringLiteral("Regra de decisão: banda de guarda %1, com o limite de aceitação a %2 para "
                                 "dentro do limite de tolerância; um ponto é conforme quando o Erro está "
                                 "dentro dos limites de aceitação (%3, 4.2.2).")
                      .arg(w, w.mid(4), referencia);
        t.risco = QStringLiteral("Risco: a probabilidade de falsa aceitação de um ponto é de no máximo %1 % "
                                 "(com k = %2), quando o Erro está sobre o limite de aceitação.")
                      .arg(risco, texto_numero(k, 3));
        break;
    }
    case RegraDecisao::nao_binaria:
        t.regra = QStringLiteral(
                      "Regra de decisão: declaração não binária com banda de guarda w = U (%1, 4.2.3): "
                      "Conforme quando o Erro está dentro dos limites de tolerância a U ou mais deles; "
                      "Conforme condicional quando está dentro a menos de U; Não conforme condicional quando "
                      "está fora a menos de U; Não conforme quando está fora a U ou mais.")
                      .arg(referencia);
        t.risco = QStringLiteral("Risco: em Conforme e em Não conforme, a probabilidade de decisão errada de "
                                 "um ponto é de no máximo %1 % (com k = %2); nas declarações condicionais, "
                                 "pode chegar a 50 %.")
                      .arg(risco, texto_numero(k, 3));
        break;
    }
    // Written under each rule, even when no point was evaluated. Its wording has to match the p_c
    // computed in avaliar_conformidade: tolerance limits, centre on the Erro and u = U/k.
    t.probabilidade =
        QStringLiteral("A probabilidade de conformidade de cada ponto (JCGM 106:2012) é a "
                       "probabilidade de o erro verdadeiro estar entre os limites de tolerância, "
                       "com distribuição normal centrada no Erro e desvio padrão u = U/k.");
    return t;
}

} // namespace qpc
