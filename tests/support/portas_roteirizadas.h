#pragma once

#include "instrument/listagem_portas.h"

#include <vector>

namespace qpc::teste {

// A port listing that shows whatever the test puts in it. Read and changed
// on the UI thread only, as the port watch reads it.
class PortasRoteirizadas : public ListagemPortas {
public:
    std::vector<PortaListada> portas;
    std::vector<PortaListada> listar() const override { return portas; }
};

// A port as a calibrator's USB adapter lists it.
inline PortaListada porta_de_calibrador(const QString& nome)
{
    const QString serie = PREFIXO_CALIBRADOR + "000042";
    return {nome, identificacao_hw(true, 0x0403, 0x6001, serie), serie};
}

} // namespace qpc::teste
