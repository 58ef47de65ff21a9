/*
 * Reads a typed resolution by scanning the leading digits and separator, then takes the rest as
 * its unit. The state becomes unreadable before the scan starts, so each early return from there
 * on reports failure with the other fields still at their defaults.
 */
#include "core/resolucao.h"

#include "core/numeros.h"

namespace qpc {

ResolucaoLida ler_resolucao(const QString& texto, const QString& unidade_registro)
{
    ResolucaoLida r;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return r;

    r.estado = EstadoResolucao::ilegivel;
    int i = 0;
    int digitos = 0;
    int separadores = 0;
    int casas = 0;
    QString numero;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= '0' && c <= '9') {
            ++digitos;
            if (separadores > 0)
                ++casas;
            numero += c;
        } else if (c == ',' || c == '.') {
            if (++separadores > 1)
                return r;
            numero += '.';
        } else {
            break;
        }
    }
    // A sign stops the scan at once, so "-0,1" has no digits and ends here.
    if (digitos == 0)
        return r;
    // What follows the number is its unit ("0,1 bar", "0,1bar"); another
    // number there ("0,1 0,2") makes the text unreadable.
    const QString unidade_escrita = t.mid(i).trimmed();
    const bool unidade_e_numero =
        !unidade_escrita.isEmpty() &&
        (unidade_escrita[0].isDigit() || unidade_escrita[0] == ',' || unidade_escrita[0] == '.');
    double valor = 0;
    if (unidade_e_numero || !ler_decimal(numero, valor) || !(valor > 0))
        return r;
    r.unidade_escrita = unidade_escrita;
    r.casas = casas;
    // Only the text is tidied, after the value is read: "5." becomes "5" and ".5" becomes "0.5".
    if (numero.endsWith('.'))
        numero.chop(1);
    r.texto = numero.startsWith('.') ? "0" + numero : numero;
    r.valor = valor;
    const QString unidade = unidade_registro.trimmed();
    // A mismatch keeps what was read, so "0,1 psi" in a record in bar still carries 0.1.
    if (!r.unidade_escrita.isEmpty() && !unidade.isEmpty() && r.unidade_escrita != unidade)
        r.estado = EstadoResolucao::outra_unidade;
    else
        r.estado = EstadoResolucao::lida;
    return r;
}

} // namespace qpc
