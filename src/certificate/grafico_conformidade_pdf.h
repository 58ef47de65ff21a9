#pragma once

#include "certificate/pdf/elemento.h"
#include "core/grafico_conformidade.h"

namespace qpc {

// The error chart of the statement of conformity as vector lines and text,
// as wide as the frame: Erro against Padrão with the ±U bars, the tolerance
// limits and, for a guard band, the acceptance limits.
class GraficoConformidadePdf : public pdf::Elemento {
public:
    static constexpr double ALTURA = 220;

    explicit GraficoConformidadePdf(GraficoConformidade grafico) : grafico_(std::move(grafico)) {}

    pdf::Tamanho dispor(pdf::Documento&, double largura) override
    {
        largura_ = largura;
        return {largura, ALTURA};
    }
    void desenhar(pdf::Tela& tela, double x, double y_topo) const override;

    // The colour each decision is drawn in, and the limits' colours (RGB, 0 to 1).
    struct Cor {
        double r, g, b;
    };
    static Cor cor_decisao(Decisao decisao);
    static constexpr Cor COR_TOLERANCIA{0.80, 0.10, 0.10};
    static constexpr Cor COR_ACEITACAO{0.90, 0.50, 0.00};

private:
    GraficoConformidade grafico_;
    double largura_ = 0;
};

} // namespace qpc
