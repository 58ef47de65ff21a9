/*
 * Formats, reads and subtracts numbers as decimal text. Whole numbers are subtracted digit by
 * digit on strings, so no integer type limits their length; signs are settled first and the
 * helpers see bare magnitudes. Fixed-point text is made by C and then rid of the locale's decimal
 * point, while reading uses from_chars, which ignores the locale. The comma conversion lets that
 * reader decide whether a text is a number.
 */
#include "core/numeros.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace qpc {

namespace {

// One zero is kept when nothing else is left: "007" gives "7" and "000" gives "0".
std::string apagar_zeros_a_esquerda(std::string s)
{
    const size_t i = s.find_first_not_of('0');
    return i == std::string::npos ? "0" : s.substr(i);
}

// Comparing lengths first is right only without leading zeros. It puts "99" below "100", which
// plain text order would not.
bool menor(const std::string& a, const std::string& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Magnitudes as digit texts.
std::string somar(const std::string& a, const std::string& b)
{
    std::string r;
    int vai = 0;
    // Works from the right and runs on while a carry is left: 95 + 7 writes 2, then 0, then the
    // last carry 1, giving 102.
    for (size_t i = 0; i < a.size() || i < b.size() || vai; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int s = da + db + vai;
        r.insert(r.begin(), static_cast<char>('0' + s % 10));
        vai = s / 10;
    }
    return apagar_zeros_a_esquerda(r);
}

// a >= b.
std::string subtrair(const std::string& a, const std::string& b)
{
    std::string r;
    int emprestimo = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // For 102 - 7, the digits come out as 5, 9 and 0, the first two each borrowing from the
        // next, and "095" is trimmed to "95". A borrow left at the end would be lost, hence the
        // condition on a and b.
        int d = (a[a.size() - 1 - i] - '0') - emprestimo - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        emprestimo = d < 0;
        if (d < 0)
            d += 10;
        r.insert(r.begin(), static_cast<char>('0' + d));
    }
    return apagar_zeros_a_esquerda(r);
}

} // namespace

QString texto_fixo(double valor, int casas)
{
    // The first call only measures, as the length depends on the value. The extra byte holds the
    // terminator, which resize then drops.
    const int n = std::snprintf(nullptr, 0, "%.*f", casas, valor);
    if (n < 0)
        return QString();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", casas, valor);
    s.resize(static_cast<size_t>(n));
    // Qt sets the C locale from the environment, and some locales write ",".
    const char* ponto = std::localeconv()->decimal_point;
    if (ponto && *ponto && std::strcmp(ponto, ".") != 0) {
        const size_t pos = s.find(ponto);
        if (pos != std::string::npos)
            s.replace(pos, std::strlen(ponto), ".");
    }
    // With 3 places, -0.0004 prints as "-0.000" and loses its sign; "-0.001" has another digit and
    // keeps it.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos)
        s.erase(0, 1);
    return QString::fromLatin1(s.c_str());
}

QString texto_inteiro(double valor)
{
    // Truncated first because "%.0f" rounds: 2.7 would give "3".
    return texto_fixo(std::trunc(valor), 0);
}

QString diferenca_inteiros(const QString& a, const QString& b)
{
    const std::string sa = a.toStdString();
    const std::string sb = b.toStdString();
    const bool neg_a = !sa.empty() && sa[0] == '-';
    const bool neg_b = !sb.empty() && sb[0] == '-';
    const std::string ma = neg_a ? sa.substr(1) : sa;
    const std::string mb = neg_b ? sb.substr(1) : sb;
    // a - b = a + (-b)
    const bool neg_menos_b = !neg_b;
    std::string magnitude;
    bool negativo;
    // Equal signs add up: 5 - (-3) gives 8. Otherwise the smaller magnitude is taken from the
    // larger, whose sign wins: 3 - 5 gives -2.
    if (neg_a == neg_menos_b) {
        magnitude = somar(ma, mb);
        negativo = neg_a;
    } else if (menor(ma, mb)) {
        magnitude = subtrair(mb, ma);
        negativo = neg_menos_b;
    } else {
        magnitude = subtrair(ma, mb);
        negativo = neg_a;
    }
    // -5 - (-5) arrives here with negativo set and must give "0".
    if (magnitude == "0")
        negativo = false;
    return QString::fromLatin1((negativo ? "-" + magnitude : magnitude).c_str());
}

bool ler_decimal(const QString& texto, double& valor)
{
    std::string s = texto.trimmed().toStdString();
    // from_chars accepts no leading plus, so it is removed; "+-3" keeps it and is refused.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-')
        s.erase(0, 1);
    if (s.empty())
        return false;
    double v = 0;
    const char* fim = s.data() + s.size();
    const auto [p, erro] = std::from_chars(s.data(), fim, v);
    // The number must use up the whole text, so "1.5 V" fails. On failure valor keeps what it
    // held.
    if (erro != std::errc() || p != fim || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

QString com_ponto_decimal(const QString& texto)
{
    if (texto.count(QLatin1Char(',')) != 1 || texto.contains(QLatin1Char('.')))
        return texto;
    QString trocado = texto;
    trocado.replace(QLatin1Char(','), QLatin1Char('.'));
    double valor = 0;
    return ler_decimal(trocado, valor) ? trocado : texto;
}

} // namespace qpc
