#include "certificate/pdf/winansi.h"

#include <algorithm>

namespace qpc::pdf {

namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; 0 where the byte is unused.
constexpr char32_t faixa_80_9f[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char byte_de(char32_t c)
{
    if (c == 0x03BC)
        c = 0x00B5;
    if (c == '\t' || c == '\n' || c == '\r')
        return static_cast<char>(c);
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (faixa_80_9f[i] != 0 && faixa_80_9f[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Writes one byte per character at `saida`; returns how many. A surrogate
// pair is one character, a lone surrogate none that the code page has.
qsizetype converter(const QString& texto, char* saida)
{
    qsizetype n = 0;
    const QChar* p = texto.constData();
    const QChar* fim = p + texto.size();
    for (; p < fim; ++p) {
        char32_t c = p->unicode();
        // Printable ASCII, nearly every character of a certificate, is itself.
        if (c >= 0x20 && c < 0x7F) {
            saida[n++] = static_cast<char>(c);
            continue;
        }
        if (p->isHighSurrogate() && p + 1 < fim && p[1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[0], p[1]);
            ++p;
        }
        saida[n++] = byte_de(c);
    }
    return n;
}

} // namespace

QByteArray para_winansi(const QString& texto)
{
    QByteArray r(texto.size(), Qt::Uninitialized);
    r.truncate(converter(texto, r.data()));
    return r;
}

void para_winansi(const QString& texto, std::string& destino)
{
    destino.resize(static_cast<size_t>(texto.size()));
    destino.resize(static_cast<size_t>(converter(texto, destino.data())));
}

QString de_winansi(const QByteArray& bytes)
{
    QString r(bytes.size(), Qt::Uninitialized);
    QChar* saida = r.data();
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        const char32_t u = c >= 0x80 && c <= 0x9F ? faixa_80_9f[c - 0x80] : c;
        *saida++ = QChar(static_cast<char16_t>(u ? u : '?'));
    }
    return r;
}

QStringList fora_de_winansi(const QString& texto)
{
    // Most texts are plain Latin-1: nothing to list, nothing to allocate.
    const auto latin1 = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF) || u == '\t' || u == '\n' || u == '\r';
    };
    if (std::all_of(texto.begin(), texto.end(), latin1))
        return {};
    QStringList r;
    for (const char32_t c : texto.toUcs4()) {
        if (c == '?' || byte_de(c) != '?')
            continue;
        const QString caractere = QString::fromUcs4(&c, 1);
        if (!r.contains(caractere))
            r << caractere;
    }
    return r;
}

} // namespace qpc::pdf
