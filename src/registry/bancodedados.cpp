/*
 * Appends QPC80.db to the folder as given, so `pasta` must already end in a separator.
 */
#include "registry/bancodedados.h"

namespace qpc {

BANCODEDADOS::BANCODEDADOS(const QString& pasta) : nome_banco_(pasta + QStringLiteral("QPC80.db")) {}

} // namespace qpc
