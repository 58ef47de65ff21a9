#pragma once

#include "certificate/pdf/elemento.h"

namespace qpc::pdf {

// Vertical blank space; lost when it falls on a page break.
class Espaco : public Elemento {
public:
    explicit Espaco(double altura) : altura_(altura) {}
    Tamanho dispor(Documento&, double largura) override { return {largura, altura_}; }
    void desenhar(Tela&, double, double) const override {}
    bool some_na_quebra() const override { return true; }

private:
    double altura_;
};

} // namespace qpc::pdf
