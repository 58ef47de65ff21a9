#pragma once

#include "instrument/driver_calibrador.h"

namespace qpc {

// The QPC-80: recognised by its USB serial number, four memories, one
// request and a 191-byte answer per attempt.
class DriverQPC80 : public DriverCalibrador {
public:
    QString modelo() const override;
    std::optional<QString> porta(const std::vector<PortaListada>& portas) const override;
    std::vector<MemoriaCalibrador> memorias() const override;
    DescargaMemoria descarregar(const AlvoDescarga& alvo, const FabricaLink& criar_link,
                                const PerguntaRepetir& repetir, std::ostream& despejo) const override;
};

} // namespace qpc
