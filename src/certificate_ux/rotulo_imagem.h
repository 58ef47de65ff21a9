#pragma once

#include "certificate_ux/relatorio.h"

#include <QLabel>

namespace qpc {

// The logo pane's label: the image at its natural size, or nothing.
class RotuloImagem final : public QLabel, public RotuloLogo {
public:
    explicit RotuloImagem(QWidget* pai = nullptr);

    void mostrar(const QImage& imagem) override;
    void limpar() override;
};

} // namespace qpc
