/*
 * Builds CSV text in memory, with nothing written here: campo_csv prepares one field, linha_csv
 * joins the prepared fields into a row, and inicio_csv gives the bytes that go before the first
 * row.
 */
#include "csv.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

QString campo_csv(QString texto)
{
    if (!texto.contains(QLatin1Char(';')) && !texto.contains(QLatin1Char('"')) &&
        !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return texto;
    // For example, a"b comes out as "a""b".
    texto.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

QByteArray linha_csv(const QStringList& campos)
{
    QStringList saida;
    for (const QString& c : campos)
        saida << campo_csv(c);
    return saida.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QByteArray inicio_csv()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return "\xEF\xBB\xBF";
}
