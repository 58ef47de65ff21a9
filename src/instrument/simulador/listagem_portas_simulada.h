#pragma once

#include "instrument/listagem_portas.h"

#include <memory>

namespace qpc {

// The ports of the program's simulated mode: the system's own (when given),
// then the simulated calibrator last, so the port watch picks it.
class ListagemPortasSimulada : public ListagemPortas {
public:
    explicit ListagemPortasSimulada(std::unique_ptr<ListagemPortas> reais = nullptr);
    std::vector<PortaListada> listar() const override;

private:
    std::unique_ptr<ListagemPortas> reais_;
};

} // namespace qpc
