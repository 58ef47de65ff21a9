/*
 * Normalises the text of table cells and prints rows of them for a dump. ler_celula decides
 * between integer and text and gives equal integers one spelling; ler_linha applies it cell by
 * cell. The formatters and celula_para_int64 then trust the inteiro flag instead of looking at the
 * characters again.
 */
#include "core/celula.h"

namespace qpc {

namespace {

bool e_branco(QChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QString citar(const QString& s)
{
    // Quoted the way the values read in the dump: single quotes, with the
    // quote and the backslash escaped so the text stays unambiguous.
    QString r;
    r.reserve(s.size() + 2);
    r += '\'';
    for (const QChar c : s) {
        if (c == '\\' || c == '\'')
            r += '\\';
        r += c;
    }
    r += '\'';
    return r;
}

} // namespace

ValorCelula ler_celula(const QString& texto)
{
    int ini = 0;
    int fim = texto.size();
    while (ini < fim && e_branco(texto[ini]))
        ++ini;
    while (fim > ini && e_branco(texto[fim - 1]))
        --fim;
    int i = ini;
    bool negativo = false;
    if (i < fim && (texto[i] == '+' || texto[i] == '-')) {
        negativo = texto[i] == '-';
        ++i;
    }
    // A blank cell or a lone sign ends here and stays text, with its blanks kept.
    if (i >= fim)
        return {false, texto};
    for (int k = i; k < fim; ++k) {
        const ushort u = texto[k].unicode();
        if (u < '0' || u > '9')
            return {false, texto};
    }
    // Stops one digit short of the end, so "000" leaves "0" and not an empty string.
    while (i < fim - 1 && texto[i] == '0')
        ++i;
    // A number already in its plain form keeps the text it came in.
    QString digitos = i == 0 && fim == texto.size() ? texto : texto.mid(i, fim - i);
    if (digitos.size() == 1 && digitos[0] == '0')
        negativo = false;
    return {true, negativo ? "-" + digitos : digitos};
}

Linha ler_linha(const QStringList& textos)
{
    Linha l;
    l.reserve(static_cast<size_t>(textos.size()));
    for (const QString& t : textos)
        l.push_back(ler_celula(t));
    return l;
}

bool celula_para_int64(const ValorCelula& c, long long& valor)
{
    if (!c.inteiro)
        return false;
    bool ok = false;
    // Too many digits make toLongLong clear ok and set valor to 0, while a text cell returned
    // above leaves valor untouched.
    valor = c.texto.toLongLong(&ok);
    return ok;
}

QString formatar_linha(const Linha& linha)
{
    QString r = "[";
    for (size_t i = 0; i < linha.size(); ++i) {
        if (i)
            r += ", ";
        r += linha[i].inteiro ? linha[i].texto : citar(linha[i].texto);
    }
    return r + "]";
}

QString formatar_matriz(const Matriz& matriz)
{
    QString r = "[";
    for (size_t i = 0; i < matriz.size(); ++i) {
        if (i)
            r += ", ";
        r += formatar_linha(matriz[i]);
    }
    return r + "]";
}

} // namespace qpc
