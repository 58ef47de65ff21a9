#pragma once

#include "core/conformidade.h"

#include <QObject>

#include <optional>

namespace qpc {

class FichaCalibracao;
class ModeloResultados;
class OrcamentoSessao;

// The statement of conformity of the calibration on screen: its setting
// when one is requested, and each row's decision, kept up to date with the
// rows, the record's Faixa de Indicação, unit and Resolução, and the
// uncertainty budget (its k). Worked out when first asked for after a
// change.
class ConformidadeSessao : public QObject {
    Q_OBJECT
public:
    ConformidadeSessao(const FichaCalibracao& ficha, ModeloResultados& resultados,
                       const OrcamentoSessao& orcamento, QObject* pai = nullptr);

    // None when no statement is requested.
    const std::optional<ConfiguracaoConformidade>& configuracao() const { return configuracao_; }
    void definir(std::optional<ConfiguracaoConformidade> configuracao);

    // One point per row; empty when no statement is requested.
    const AvaliacaoConformidade& avaliacao() const;
    std::vector<double> fatores_k() const;

signals:
    // The setting itself changed (not the rows it is applied to).
    void alterado();
    // What avaliacao() gives may have changed.
    void recalculado();

private:
    void invalidar();

    const FichaCalibracao& ficha_;
    ModeloResultados& resultados_;
    const OrcamentoSessao& orcamento_;
    std::optional<ConfiguracaoConformidade> configuracao_;
    mutable AvaliacaoConformidade avaliacao_;
    mutable bool valida_ = false;
};

} // namespace qpc
