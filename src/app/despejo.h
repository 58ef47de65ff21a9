#pragma once

#include "core/celula.h"

#include <QString>

namespace qpc {

class FichaCalibracao;

// The diagnostic dump (F1): every record key as "key: value" in record
// order, then the results table's matrix on one line.
QString texto_despejo(const FichaCalibracao& ficha, const Matriz& tabela);

// Clears the console that standard output writes to; nothing when standard
// output is not a console (redirected, or a program without one).
void limpar_console();

// Prints the dump to standard output, accents intact on a Windows console.
void despejar_no_console(const QString& texto);

} // namespace qpc
