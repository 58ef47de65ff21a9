#pragma once

#include "core/grafico_conformidade.h"
#include "widgets/util_ux.h"

#include <QWidget>

namespace qpc {

// The error chart of the statement of conformity on screen, painted from
// the same numbers as the certificate's: Erro against Padrão with the ±U
// bars, the tolerance limits and, for a guard band, the acceptance limits,
// the points coloured by decision (success, warning, danger).
class GraficoConformidade_ux : public QWidget {
    Q_OBJECT
public:
    explicit GraficoConformidade_ux(DefinicaoTema tema, QWidget* pai = nullptr);

    void definir(GraficoConformidade grafico);
    const GraficoConformidade& grafico() const { return grafico_; }

    QSize sizeHint() const override { return {560, 260}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor cor_decisao(Decisao decisao) const;

    DefinicaoTema tema_;
    GraficoConformidade grafico_;
};

} // namespace qpc
