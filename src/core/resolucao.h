#pragma once

// The instrument's Resolução as typed in the record: "0,1", "0.1" or
// "0,1 bar". One reading of it serves the uncertainty budget, the
// pre-emission checks and the conformity statement, so they can never
// disagree on what a resolution text means.

#include <QString>

namespace qpc {

enum class EstadoResolucao {
    lida,          // a positive number, with no unit or the record's unit
    vazia,         // nothing but blanks
    ilegivel,      // not a positive decimal number (zero and negatives included)
    outra_unidade, // a number followed by a unit other than the record's
};

struct ResolucaoLida {
    EstadoResolucao estado = EstadoResolucao::vazia;
    // The number with "." as decimal point, as typed ("0,10" -> "0.10"); set
    // when the number itself was read, also for `outra_unidade`.
    QString texto;
    double valor = 0;
    int casas = 0; // decimals written after the separator
    // The unit written after the number, "" when none was written.
    QString unidade_escrita;

    bool valida() const { return estado == EstadoResolucao::lida; }
};

// Reads `texto` against the record's unit. The decimal separator may be ","
// or "."; only one of them, and no thousands grouping ("1.000,5" is
// unreadable rather than guessed). A unit after the number must be written
// exactly as the record's unit; when the record has no unit, any written unit
// is taken as it stands.
ResolucaoLida ler_resolucao(const QString& texto, const QString& unidade_registro);

} // namespace qpc
