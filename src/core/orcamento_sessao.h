#pragma once

#include "core/incerteza.h"

#include <QList>
#include <QObject>

#include <vector>

namespace qpc {

class FichaCalibracao;
class ModeloResultados;

// The uncertainty budget of the calibration on screen and what it gives for
// each row of the results, kept up to date with the rows, the record's
// Resolução and unit. The per-row figures are worked out when first asked
// for after a change.
class OrcamentoSessao : public QObject {
    Q_OBJECT
public:
    OrcamentoSessao(const FichaCalibracao& ficha, ModeloResultados& resultados, QObject* pai = nullptr);

    const OrcamentoIncerteza& orcamento() const { return orcamento_; }
    // A budget with at least one contribution.
    bool em_vigor() const { return !orcamento_.componentes.empty(); }
    void definir(OrcamentoIncerteza orcamento);

    // One per row of the results.
    const std::vector<IncertezaLinha>& por_linha() const;
    // The rows whose Incerteza cell holds something else than the budget's U.
    QList<int> sobrescritas() const;
    // Fills the Incerteza of every row the budget computes, with its U as the
    // table keeps numbers; the other rows keep theirs. The number of cells
    // written.
    int aplicar();

    // The column of the expanded uncertainty in the results.
    static constexpr int coluna_incerteza = 3;

signals:
    // The budget itself changed (not the rows it is applied to).
    void alterado();
    // What por_linha() gives may have changed.
    void recalculado();

private:
    void invalidar();

    const FichaCalibracao& ficha_;
    ModeloResultados& resultados_;
    OrcamentoIncerteza orcamento_;
    mutable std::vector<IncertezaLinha> por_linha_;
    mutable bool valido_ = false;
};

} // namespace qpc
