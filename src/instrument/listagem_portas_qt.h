#pragma once

#include "instrument/listagem_portas.h"

namespace qpc {

// The ports as Qt SerialPort lists them.
class ListagemPortasQt : public ListagemPortas {
public:
    std::vector<PortaListada> listar() const override;
};

} // namespace qpc
