/*
 * Holds the table of pressure units and the decimal arithmetic that converts values to pascal.
 * Callers look a unit up by name, check their texts with decimal_dsi and pass them with the unit's
 * factor to multiplicar_decimais. That function works on digit strings from end to end, with no
 * floating point.
 */
#include "certificate/dcc/unidades_dsi.h"

#include <QRegularExpression>

#include <algorithm>

namespace qpc {

const std::vector<UnidadeDsi>& tabela_unidades_dsi()
{
    // NIST SP 811 (2008), B.8: the mercury and water columns are the
    // "conventional" ones; the torr (101 325/760 Pa) is not the mmHg and is
    // kept apart; it does not end in decimal, so it stands at 15 digits.
    static const std::vector<UnidadeDsi> t = {
        {"mbar", "\\milli\\bar", "100", true},    {"bar", "\\bar", "100000", true},
        {"kPa", "\\kilo\\pascal", "1000", false}, {QString::fromUtf8("kg/cm²"), "|kgf/cm2", "98066.5", true},
        {"mmHg", "|mmHg", "133.322387415", true}, {"cmHg", "|cmHg", "1333.22387415", true},
        {"mmH2O", "|mmH2O", "9.80665", true},     {"cmH2O", "|cmH2O", "98.0665", true},
        {"mH2O", "|mH2O", "9806.65", true},       {"Torr", "|Torr", "133.322368421053", true},
        {"atm", "|atm", "101325", true},          {"psi", "|psi", "6894.757293168", true},
        {"inHg", "|inHg", "3386.389", true},      {"inH2O", "|inH2O", "249.0889", true},
    };
    return t;
}

std::optional<UnidadeDsi> unidade_dsi(const QString& nome)
{
    // The comparison is exact, including case, so "kpa" finds nothing.
    for (const auto& u : tabela_unidades_dsi())
        if (u.nome == nome)
            return u;
    return std::nullopt;
}

bool decimal_dsi(const QString& texto)
{
    // A point may lead or trail, so "5." and ".5" both pass; "1,5", "1e3", "." and an empty text
    // do not.
    static const QRegularExpression padrao(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return padrao.match(texto).hasMatch();
}

namespace {

struct Decimal {
    bool negativo = false;
    std::string digitos; // without the point, most significant first
    int casas = 0;       // digits after the point
};

// Splits a text into sign, digits and number of places: "-12.50" gives negative, "1250" and 2. It
// does not validate; the text must have passed decimal_dsi.
Decimal ler(const QString& texto)
{
    Decimal d;
    QString t = texto;
    if (t.startsWith('-') || t.startsWith('+')) {
        d.negativo = t.startsWith('-');
        t.remove(0, 1);
    }
    const int ponto = t.indexOf('.');
    if (ponto >= 0) {
        d.casas = t.size() - ponto - 1;
        t.remove(ponto, 1);
    }
    d.digitos = t.toStdString();
    if (d.digitos.empty())
        d.digitos = "0";
    return d;
}

} // namespace

// "2.5" × "100" multiplies 25 by 100 into the five digits 02500; one decimal place splits that
// into "0250" and "0", and trimming leaves "250".
QString multiplicar_decimais(const QString& a, const QString& b)
{
    const Decimal x = ler(a), y = ler(b);
    // Schoolbook multiplication: the values have at most a few dozen digits.
    std::vector<int> produto(x.digitos.size() + y.digitos.size(), 0);
    for (int i = int(x.digitos.size()) - 1; i >= 0; --i)
        for (int j = int(y.digitos.size()) - 1; j >= 0; --j) {
            // The carry goes one place to the left and is settled when the loop gets there. The
            // product never needs more digits than both factors together, so index 0 is enough for
            // the last carry.
            const int pos = i + j + 1;
            const int soma = produto[pos] + (x.digitos[i] - '0') * (y.digitos[j] - '0');
            produto[pos] = soma % 10;
            produto[pos - 1] += soma / 10;
        }
    std::string digitos;
    for (int d : produto)
        digitos += char('0' + d);
    const int casas = x.casas + y.casas;
    std::string inteira = digitos.substr(0, digitos.size() - casas);
    std::string fracao = digitos.substr(digitos.size() - casas);
    // With only zeros the search returns npos; min turns that into the full length, the part is
    // emptied and "0" is put back below.
    inteira.erase(0, std::min(inteira.find_first_not_of('0'), inteira.size()));
    while (!fracao.empty() && fracao.back() == '0')
        fracao.pop_back();
    if (inteira.empty())
        inteira = "0";
    std::string texto = inteira + (fracao.empty() ? "" : "." + fracao);
    // Keeps a zero result from being written as "-0".
    const bool zero = texto.find_first_not_of("0.") == std::string::npos;
    if (x.negativo != y.negativo && !zero)
        texto = "-" + texto;
    return QString::fromStdString(texto);
}

} // namespace qpc
