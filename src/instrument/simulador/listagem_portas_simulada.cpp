/*
 * Appends the simulated port to whatever the wrapped listing returns, asking it again on each
 * call; without a wrapped listing the simulated port stands alone.
 */
#include "instrument/simulador/listagem_portas_simulada.h"

#include "instrument/simulador/link_serial_simulado.h"

namespace qpc {

ListagemPortasSimulada::ListagemPortasSimulada(std::unique_ptr<ListagemPortas> reais)
    : reais_(std::move(reais))
{
}

std::vector<PortaListada> ListagemPortasSimulada::listar() const
{
    std::vector<PortaListada> portas = reais_ ? reais_->listar() : std::vector<PortaListada>();
    portas.push_back(LinkSerialSimulado::porta_listada());
    return portas;
}

} // namespace qpc
