/*
 * Builds the handle from the program's chosen database or from a given one.
 */
#include "registry/banco_clientes.h"

namespace qpc {

BancoClientes::BancoClientes(const QString& pasta) : banco_(banco_escolhido(pasta)) {}

BancoClientes::BancoClientes(std::shared_ptr<const BancoDados> banco) : banco_(std::move(banco)) {}

} // namespace qpc
