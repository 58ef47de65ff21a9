/*
 * Turns the computed rows of an uncertainty budget into certificate content: coverage wording, a
 * small budget table for one row, and warnings about typed values that disagree with the budget.
 * The wording, the table and the warnings skip rows not marked as calculated. Row i of the budget
 * is paired with row i of the results table, so both must keep the same order. Marker replacement
 * takes its figures from a phrase built beforehand, and the text check compares a stated k with
 * the k values behind that same phrase.
 */
#include "certificate/incerteza_certificado.h"

#include "certificate/pdf/paragrafo.h"
#include "certificate/pdf/tabela.h"
#include "certificate/verificacao_conteudo.h"
#include "core/numeros.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace qpc {

namespace {

QString com_virgula(QString t)
{
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString texto_k(int centesimos)
{
    // The factor is held as whole hundredths, so 210 prints as "2,10" and equal factors compare
    // exactly.
    return com_virgula(QString::number(centesimos / 100.0, 'f', 2));
}

QString texto_nu(double nu)
{
    // Infinity has to be caught first, since converting it to an integer is undefined. The cast
    // drops any fraction.
    return std::isinf(nu) ? QStringLiteral("infinito") : QString::number(static_cast<long long>(nu));
}

// Three significant digits, in fixed notation.
QString tres_algarismos(double v)
{
    // Written as a negation so that NaN also ends here; the logarithm below needs a positive
    // value.
    if (!(v > 0))
        return QStringLiteral("0");
    // For 0.01234 the floored logarithm is -2, giving 4 decimals and "0,0123"; for 123.4 it is 2,
    // giving none and "123". From 1000 up the integer digits all stay.
    const int casas = std::max(0, 2 - static_cast<int>(std::floor(std::log10(v))));
    return com_virgula(QString::number(v, 'f', casas));
}

// The order is fixed: preencher_abrangencia picks each marker by its index.
const QString marcadores[] = {QStringLiteral("{k}"), QStringLiteral("{nu}"), QStringLiteral("{p}")};

} // namespace

FraseAbrangencia frase_abrangencia(const std::vector<IncertezaLinha>& linhas)
{
    // The sets drop duplicates and sort, so the first and last elements are the extremes the
    // phrase needs.
    std::set<int> ks;
    std::set<double> nus;
    for (const IncertezaLinha& l : linhas)
        if (l.calculada) {
            ks.insert(l.k_centesimos);
            // The same reduced value that the budget table prints for the combined uncertainty, so
            // phrase and table agree.
            nus.insert(nu_efetivo_truncado(l.nu_efetivo));
        }
    FraseAbrangencia f;
    // Both sets are filled together, so this test also guarantees that the dereferences of nus
    // below are valid.
    if (ks.empty())
        return f;
    f.k = ks.size() == 1 ? "k = " + texto_k(*ks.begin())
                         : QStringLiteral("k entre %1 e %2").arg(texto_k(*ks.begin()), texto_k(*ks.rbegin()));
    const double menor = *nus.begin();
    const double maior = *nus.rbegin();
    // In ascending order an infinite smallest value means that all are infinite. This comes before
    // the single-value case, which would otherwise print the singular "infinito".
    if (std::isinf(menor))
        f.nu = QStringLiteral("infinitos");
    else if (nus.size() == 1)
        f.nu = texto_nu(menor);
    else if (std::isinf(maior))
        f.nu = QStringLiteral("no mínimo ") + texto_nu(menor);
    else
        f.nu = QStringLiteral("%1 a %2").arg(texto_nu(menor), texto_nu(maior));
    f.p = QStringLiteral("95,45 %");
    return f;
}

FraseAbrangencia frase_abrangencia_digitada()
{
    return {QStringLiteral("k = 2"), QStringLiteral("infinitos"), QStringLiteral("95,45 %")};
}

bool tem_marcadores_abrangencia(const QString& texto)
{
    return std::any_of(std::begin(marcadores), std::end(marcadores),
                       [&texto](const QString& m) { return texto.contains(m); });
}

QString preencher_abrangencia(QString texto, const FraseAbrangencia& frase)
{
    // Every occurrence is replaced, and a part left empty in the phrase simply erases its marker.
    return texto.replace(marcadores[0], frase.k)
        .replace(marcadores[1], frase.nu)
        .replace(marcadores[2], frase.p);
}

QString frase_abrangencia_propria(const FraseAbrangencia& frase)
{
    return preencher_abrangencia(
        QStringLiteral(
            "A incerteza expandida de medição declarada é a incerteza padrão combinada multiplicada "
            "pelo fator de abrangência {k}, para {nu} graus de liberdade efetivos, correspondendo a uma "
            "probabilidade de abrangência de aproximadamente {p}."),
        frase);
}

std::vector<std::shared_ptr<pdf::Elemento>> tabela_orcamento(const std::vector<IncertezaLinha>& linhas,
                                                             const Matriz& tabela, const QString& unidade,
                                                             const pdf::Estilo& corpo)
{
    int escolhida = -1;
    // Starting below zero lets a row whose reading is 0 be chosen.
    double maior = -1;
    for (size_t i = 0; i < linhas.size() && i < tabela.size(); ++i) {
        double leitura = 0;
        if (!linhas[i].calculada || tabela[i].empty() || !ler_decimal(tabela[i][0].texto, leitura))
            continue;
        // Strictly greater, so on a tie such as -100 and 100 the earlier row stays.
        if (std::fabs(leitura) > maior) {
            maior = std::fabs(leitura);
            escolhida = static_cast<int>(i);
        }
    }
    if (escolhida < 0)
        return {};
    const IncertezaLinha& r = linhas[static_cast<size_t>(escolhida)];
    const QString em_unidade = unidade.trimmed().isEmpty() ? QString() : " (" + unidade + ")";
    using Conteudo = pdf::Tabela::Conteudo;
    std::vector<std::vector<Conteudo>> celulas;
    celulas.push_back({QStringLiteral("Componente"), QStringLiteral("Tipo"), QStringLiteral("Distribuição"),
                       "u" + em_unidade, QStringLiteral("Graus de liberdade")});
    for (const ParcelaIncerteza& p : r.parcelas) {
        // Each parcel must point to a component that is still alive while the table is built.
        const ComponenteIncerteza& c = *p.componente;
        celulas.push_back({c.nome.trimmed().isEmpty() ? nome_especie(c.especie) : c.nome,
                           QString(QChar(c.tipo)), nome_distribuicao(c.distribuicao),
                           tres_algarismos(p.contribuicao), texto_nu(p.nu)});
    }
    celulas.push_back({QStringLiteral("Incerteza padrão combinada"), QString(), QString(),
                       tres_algarismos(r.u_c), texto_nu(nu_efetivo_truncado(r.nu_efetivo))});
    // Prints the row's own text for U instead of formatting the number again, so its rounding is
    // the one verificar_incerteza compares with.
    celulas.push_back({QStringLiteral("Incerteza expandida (k = %1)").arg(texto_k(r.k_centesimos)), QString(),
                       QString(), com_virgula(r.texto), QString()});
    // One width for each of the five columns; every row pushed above has five cells to match.
    const std::vector<std::optional<double>> larguras = {160.0, 40.0, 80.0, 90.0, 90.0};
    auto t = std::make_shared<pdf::Tabela>(std::move(celulas), larguras);
    t->grade(0.25)
        .caixa(0.25)
        .alinhar({}, pdf::Alinhamento::centro)
        .alinhar_vertical({}, pdf::Vertical::meio);
    const QString leitura = com_virgula(tabela[static_cast<size_t>(escolhida)][0].texto);
    return {std::make_shared<pdf::Paragrafo>(
                QStringLiteral("<b>ORÇAMENTO DE INCERTEZA</b> (ponto de %1%2)")
                    .arg(leitura, unidade.trimmed().isEmpty() ? QString() : " " + unidade),
                corpo),
            t};
}

QStringList verificar_incerteza(const std::vector<IncertezaLinha>& linhas, const Matriz& tabela,
                                const QString& texto_incerteza)
{
    QStringList avisos;
    std::vector<size_t> menores;
    for (size_t i = 0; i < linhas.size() && i < tabela.size(); ++i) {
        double na_tabela = 0;
        double do_orcamento = 0;
        // Column 3 holds the typed uncertainty, hence the size test before it is read. Cells that
        // do not parse are passed over, and a value equal to the budget's raises no warning.
        if (linhas[i].calculada && tabela[i].size() > 3 && ler_decimal(tabela[i][3].texto, na_tabela) &&
            ler_decimal(linhas[i].texto, do_orcamento) && na_tabela < do_orcamento)
            menores.push_back(i);
    }
    if (!menores.empty())
        avisos << QStringLiteral("A Incerteza digitada é menor que a do orçamento de incerteza %1: confira a "
                                 "célula ou use \"Aplicar\" em \"Incerteza de medição\".")
                      .arg(nas_linhas(menores));

    const FraseAbrangencia frase = frase_abrangencia(linhas);
    if (frase.vazia())
        return avisos;
    std::set<int> usados;
    for (const IncertezaLinha& l : linhas)
        if (l.calculada)
            usados.insert(l.k_centesimos);
    // The lookbehind rejects a k that ends a longer word or follows a digit, as in "mk = 2". "K=2"
    // and "k = 2,10" match, while an unfilled {k} does not, having no digits.
    static const QRegularExpression k_declarado(
        QStringLiteral("(?<![\\p{L}\\d_])[kK]\\s*=\\s*(\\d+(?:[.,]\\d+)?)"));
    auto it = k_declarado.globalMatch(texto_incerteza);
    while (it.hasNext()) {
        const auto m = it.next();
        double k = 0;
        if (!ler_decimal(QString(m.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')), k))
            continue;
        // Rounded rather than truncated, because 2.3 * 100 falls just under 230 in binary and
        // would become 229.
        const int centesimos = static_cast<int>(std::lround(k * 100));
        // When the rows use different factors no single stated k can be right, so any one is
        // reported, along with the range.
        if (usados.size() != 1 || *usados.begin() != centesimos) {
            avisos << QStringLiteral(
                          "O texto sobre incerteza das Configurações de Relatório diz \"%1\", mas o "
                          "orçamento de incerteza usa %2: corrija o texto ou escreva {k} no lugar.")
                          .arg(m.captured(0), frase.k);
            // One warning is enough, even if the text states several wrong factors.
            break;
        }
    }
    return avisos;
}

} // namespace qpc
