#pragma once

#include "certificate/pdf/elemento.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace qpc::pdf {

class Tela;

// An A4 page, in points.
constexpr double LARGURA_A4 = 595.28;
constexpr double ALTURA_A4 = 841.89;

// Page size and the one body frame, in points from the lower left corner.
struct Geometria {
    double largura_pagina = LARGURA_A4;
    double altura_pagina = ALTURA_A4;
    double quadro_x = 36;
    double quadro_y = 76;
    double quadro_largura = 523.28;
    double quadro_altura = 661.09;
};

// Flows elements down the body frame page after page. All pages are laid
// out first and drawn afterwards, so each page can show the total; every
// page gets the start callback before its content and the end callback
// over it.
class Montador {
public:
    using InicioPagina = std::function<void(Tela&, int pagina)>;
    using FimPagina = std::function<void(Tela&, int pagina, int total)>;

    explicit Montador(Geometria g = {}) : g_(g) {}

    void ao_iniciar_pagina(InicioPagina f) { inicio_ = std::move(f); }
    void ao_terminar_pagina(FimPagina f) { fim_ = std::move(f); }

    // Writes the flow into `doc` and returns the finished file. Throws
    // std::runtime_error when an element cannot fit even on an empty page.
    QByteArray montar(Documento& doc, std::vector<ElementoPtr> fluxo);
    int paginas() const { return paginas_; }

private:
    struct Colocado {
        ElementoPtr elemento;
        double x;
        double y_topo;
    };

    Geometria g_;
    InicioPagina inicio_;
    FimPagina fim_;
    int paginas_ = 0;
};

} // namespace qpc::pdf
