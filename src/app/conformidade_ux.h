#pragma once

#include "core/conformidade.h"
#include "widgets/util_ux.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qpc {

class ConformidadeSessao;
class FichaCalibracao;
class GraficoConformidade_ux;
class ModeloResultados;

// "Conformidade": whether the calibration's certificate states conformity,
// the tolerance, the decision rule and the standard the item is held to, with the error
// chart of what they give, redrawn as they are edited. "OK" keeps the
// setting (none when no statement is requested) and closes; "Cancelar"
// closes and keeps nothing. A modal window that deletes itself when closed.
class Conformidade_ux : public QWidget {
    Q_OBJECT
public:
    Conformidade_ux(QWidget* pai, ConformidadeSessao& sessao, const FichaCalibracao& ficha,
                    const ModeloResultados& resultados, const DefinicaoTema& tema);

    QCheckBox* solicitada() const { return solicitada_; }
    QComboBox* forma() const { return forma_; }
    QLineEdit* valor() const { return valor_; }
    QLineEdit* percentual() const { return percentual_; }
    QCheckBox* assimetrica() const { return assimetrica_; }
    QLineEdit* valor_inferior() const { return valor_inferior_; }
    QLineEdit* percentual_inferior() const { return percentual_inferior_; }
    QComboBox* regra() const { return regra_; }
    QLineEdit* fator_r() const { return fator_r_; }
    QLineEdit* especificacao() const { return especificacao_; }
    QLabel* resumo() const { return resumo_; }
    GraficoConformidade_ux* grafico() const { return grafico_; }
    QPushButton* botao_ok() const { return ok_; }
    QPushButton* botao_cancelar() const { return cancelar_; }

    // The setting as the fields now hold it ("," typed as a decimal point
    // is kept as "."), whether requested or not.
    ConfiguracaoConformidade editada() const;

private:
    void ux();
    void preencher(const ConfiguracaoConformidade& c);
    void atualizar();

    ConformidadeSessao& sessao_;
    const FichaCalibracao& ficha_;
    const ModeloResultados& resultados_;
    DefinicaoTema tema_;
    QCheckBox* solicitada_ = nullptr;
    QComboBox* forma_ = nullptr;
    QLineEdit* valor_ = nullptr;
    QLineEdit* percentual_ = nullptr;
    QCheckBox* assimetrica_ = nullptr;
    QLineEdit* valor_inferior_ = nullptr;
    QLineEdit* percentual_inferior_ = nullptr;
    QComboBox* regra_ = nullptr;
    QLineEdit* fator_r_ = nullptr;
    QLineEdit* especificacao_ = nullptr;
    QLabel* resumo_ = nullptr;
    GraficoConformidade_ux* grafico_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancelar_ = nullptr;
};

// Opens the dialog over the main window.
Conformidade_ux* abrir_conformidade(QWidget* janela_principal, ConformidadeSessao& sessao,
                                    const FichaCalibracao& ficha, const ModeloResultados& resultados,
                                    const DefinicaoTema& tema);

} // namespace qpc
