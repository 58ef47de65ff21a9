#include "instrument/listagem_portas_qt.h"

#include <QSerialPortInfo>

namespace qpc {

std::vector<PortaListada> ListagemPortasQt::listar() const
{
    std::vector<PortaListada> portas;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const bool ids = info.hasVendorIdentifier() && info.hasProductIdentifier();
        portas.push_back(
            {info.portName(),
             identificacao_hw(ids, info.vendorIdentifier(), info.productIdentifier(), info.serialNumber()),
             info.serialNumber()});
    }
    return portas;
}

} // namespace qpc
