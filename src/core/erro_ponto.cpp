/*
 * Works out a row's error as text, with p choosing the arithmetic: without a "." both cells must
 * be whole and are subtracted as text, otherwise both are read as doubles.
 */
#include "core/erro_ponto.h"

#include "core/celula.h"
#include "core/numeros.h"

namespace qpc {

namespace {

int casas_decimais(const QString& p)
{
    int casas = 0;
    // Needs a "." in p: without one the count would start at the first character.
    for (int i = p.indexOf('.') + 1; i < p.size() && p[i].isDigit(); ++i)
        ++casas;
    return casas;
}

} // namespace

QString erro_ponto(const QString& p, const QString& t)
{
    if (!p.contains('.')) {
        const ValorCelula cp = ler_celula(p);
        const ValorCelula ct = ler_celula(t);
        if (cp.inteiro && ct.inteiro)
            return diferenca_inteiros(ct.texto, cp.texto);
        return "OFF";
    }
    double vp = 0;
    double vt = 0;
    // "10.00" against "10.25" gives 0.25, written with two decimals.
    if (ler_decimal(p, vp) && ler_decimal(t, vt))
        return texto_fixo(vt - vp, casas_decimais(p));
    return "OFF";
}

std::optional<QString> erro_esperado(const QString& p, const QString& t)
{
    QString e = erro_ponto(p, t);
    if (e == "OFF")
        return std::nullopt;
    return e;
}

} // namespace qpc
