#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace qpc {

class ModeloResultados;

// The Qt item model a view shows the results through: the rows and texts of
// the session's model, plus what only the view cares about (headings,
// alignments, the rows highlighted by validation).
class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloTabela(ModeloResultados& resultados, QObject* pai = nullptr);

    ModeloResultados& resultados() const { return resultados_; }

    void definir_titulo(int coluna, const QString& texto);
    void definir_alinhamento(int coluna, Qt::Alignment alinhamento);
    void definir_destaque(int linha, bool destacada);
    // What another part of the program adds to a cell for a role the model
    // does not fill itself (a tooltip, a text colour); an invalid QVariant
    // adds nothing. adornos_mudaram() repaints after what it answers changed.
    using Adorno = std::function<QVariant(int linha, int coluna, int papel)>;
    void definir_adorno(Adorno adorno);
    void adornos_mudaram();

    // A column worked out from the rows by another part of the program,
    // shown after the stored ones and never edited: its heading and what it
    // gives a row for a role (text, colour, tooltip).
    struct ColunaCalculada {
        QString titulo;
        std::function<QVariant(int linha, int papel)> valor;
    };
    void definir_colunas_calculadas(QVector<ColunaCalculada> colunas);
    // Repaints them after what they give changed.
    void calculadas_mudaram();
    // The stored columns come first, as in the results.
    int colunas_guardadas() const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    ModeloResultados& resultados_;
    QStringList titulos_;
    QVector<Qt::Alignment> alinhamentos_;
    QVector<QVariant> alinhamentos_titulo_; // none: the header's own default
    QVector<bool> destacadas_;              // one per row, moved with the rows
    Adorno adorno_;
    QVector<ColunaCalculada> calculadas_;
};

} // namespace qpc
