#pragma once

#include "certificate/pdf/elemento.h"

#include <vector>

namespace qpc::pdf {

// Elements that start on the same page: when they do not all fit in what is
// left of it, they all go to the next one. A group taller than a whole page
// flows as its elements would.
class GrupoJunto : public Elemento {
public:
    explicit GrupoJunto(std::vector<ElementoPtr> elementos) : elementos_(std::move(elementos)) {}
    Tamanho dispor(Documento& doc, double largura) override;
    void desenhar(Tela&, double, double) const override {}
    const std::vector<ElementoPtr>* juntos() const override { return &elementos_; }

private:
    std::vector<ElementoPtr> elementos_;
};

} // namespace qpc::pdf
