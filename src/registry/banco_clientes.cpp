#include "registry/banco_clientes.h"

namespace qpc {

BancoClientes::BancoClientes(const QString& pasta) : nome_banco_(pasta + QStringLiteral("QPC80.db")) {}

} // namespace qpc
