#pragma once

#include "core/incerteza.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qpc {

class FichaCalibracao;
class ModeloResultados;
class OrcamentoSessao;

// "Incerteza de medição": the calibration's budget, one contribution per
// row, with what it gives for each row of the results below, recomputed as
// it is edited. "Aplicar" keeps the budget and fills the Incerteza of the
// rows it computes; "OK" keeps it and closes; "Cancelar" closes and keeps
// nothing. A modal window that deletes itself when closed.
class Incerteza_ux : public QWidget {
    Q_OBJECT
public:
    // Columns of the contributions' table.
    enum Coluna {
        col_nome,
        col_especie,
        col_tipo,
        col_distribuicao,
        col_valor,
        col_percentual,
        col_k,
        col_n,
        col_m,
        col_nu,
        col_coeficiente,
        col_linhas,
        numero_colunas
    };

    Incerteza_ux(QWidget* pai, OrcamentoSessao& sessao, const FichaCalibracao& ficha,
                 const ModeloResultados& resultados);

    QTableWidget* componentes() const { return componentes_; }
    QTableWidget* resultados_linhas() const { return linhas_; }
    QLabel* problemas() const { return problemas_; }
    QPushButton* botao_aplicar() const { return aplicar_; }
    QPushButton* botao_ok() const { return ok_; }
    QPushButton* botao_cancelar() const { return cancelar_; }
    QPushButton* botao_adicionar(EspecieComponente especie) const;
    QPushButton* botao_remover() const { return remover_; }

    void adicionar(const ComponenteIncerteza& componente);
    // The budget as the table now holds it ("," typed as a decimal point).
    OrcamentoIncerteza editado() const;

    // "1-3, 5" → {1, 2, 3, 5}; empty: every row. False for anything else.
    static bool ler_linhas(const QString& texto, std::vector<int>& linhas);
    static QString texto_linhas(const std::vector<int>& linhas);

private:
    void ux();
    void atualizar();
    QComboBox* combo(int linha, int coluna) const;

    OrcamentoSessao& sessao_;
    const FichaCalibracao& ficha_;
    const ModeloResultados& resultados_;
    QTableWidget* componentes_ = nullptr;
    QTableWidget* linhas_ = nullptr;
    QLabel* problemas_ = nullptr;
    QLabel* resolucao_ = nullptr;
    std::vector<QPushButton*> adicionar_;
    QPushButton* remover_ = nullptr;
    QPushButton* aplicar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    bool montando_ = false;
};

// Opens the dialog over the main window.
Incerteza_ux* abrir_incerteza(QWidget* janela_principal, OrcamentoSessao& sessao,
                              const FichaCalibracao& ficha, const ModeloResultados& resultados);

} // namespace qpc
