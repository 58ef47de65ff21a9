/*
 * Copies what Qt reports about each available port into a PortaSistema and leaves the listed form
 * to porta_listada.
 */
#include "instrument/listagem_portas_qt.h"

#include <QSerialPortInfo>

namespace qpc {

std::vector<PortaListada> ListagemPortasQt::listar() const
{
    std::vector<PortaListada> portas;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortaSistema porta{info.portName(), std::nullopt, std::nullopt, info.serialNumber()};
        // Qt gives 0 for an id it does not know, so asking first keeps "unknown" apart from a real
        // number.
        if (info.hasVendorIdentifier())
            porta.vid = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            porta.pid = info.productIdentifier();
        portas.push_back(porta_listada(porta));
    }
    return portas;
}

} // namespace qpc
