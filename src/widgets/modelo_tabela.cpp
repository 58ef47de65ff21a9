/*
 * Presents the session's results as a Qt table and adds computed columns to the right of the
 * stored ones. Rows and texts are not copied: data() and the counts ask resultados_ each time, and
 * its signals are turned into the begin and end calls that Qt views need. The model itself keeps
 * headings, alignments and one highlight flag per row, which has to stay in step with the rows as
 * they come and go. Callbacks supply the computed values and the extra cell roles.
 */
#include "widgets/modelo_tabela.h"

#include "core/modelo_resultados.h"

#include <QBrush>
#include <QColor>

namespace qpc {

ModeloTabela::ModeloTabela(ModeloResultados& resultados, QObject* pai)
    : QAbstractTableModel(pai), resultados_(resultados), titulos_(resultados.colunas()),
      alinhamentos_(resultados.numero_colunas(), Qt::AlignLeft | Qt::AlignVCenter),
      alinhamentos_titulo_(resultados.numero_colunas()), destacadas_(resultados.numero_linhas(), false)
{
    using Origem = ModeloResultados::Origem;
    // Each "antes" signal opens a change and its partner closes it, since Qt wants begin called
    // while the old rows are still in place and end once the new state is there.
    connect(&resultados_, &ModeloResultados::antes_reiniciar, this, [this] { beginResetModel(); });
    connect(&resultados_, &ModeloResultados::reiniciado, this, [this] {
        destacadas_ = QVector<bool>(resultados_.numero_linhas(), false);
        endResetModel();
    });
    connect(&resultados_, &ModeloResultados::antes_inserir, this,
            [this](int primeira, int ultima) { beginInsertRows({}, primeira, ultima); });
    connect(&resultados_, &ModeloResultados::inseridas, this, [this](int primeira, int ultima, Origem) {
        // The flags move before endInsertRows, because views may ask data() for the new rows
        // during that call. Rows 2 to 4 add 4 - 2 + 1 = 3 flags.
        destacadas_.insert(primeira, ultima - primeira + 1, false);
        endInsertRows();
    });
    connect(&resultados_, &ModeloResultados::antes_remover, this,
            [this](int primeira, int ultima) { beginRemoveRows({}, primeira, ultima); });
    connect(&resultados_, &ModeloResultados::removidas, this, [this](int primeira, int ultima, Origem) {
        destacadas_.remove(primeira, ultima - primeira + 1);
        endRemoveRows();
    });
    connect(&resultados_, &ModeloResultados::texto_alterado, this, [this](int linha, int coluna, Origem) {
        const QModelIndex i = index(linha, coluna);
        emit dataChanged(i, i, {Qt::DisplayRole});
    });
}

void ModeloTabela::definir_titulo(int coluna, const QString& texto)
{
    titulos_[coluna] = texto;
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

void ModeloTabela::definir_alinhamento(int coluna, Qt::Alignment alinhamento)
{
    alinhamentos_[coluna] = alinhamento;
    alinhamentos_titulo_[coluna] = static_cast<int>(alinhamento);
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
    // An empty table has no cells to announce, and its last row would be index -1.
    if (rowCount() > 0)
        emit dataChanged(index(0, coluna), index(rowCount() - 1, coluna), {Qt::TextAlignmentRole});
}

void ModeloTabela::definir_destaque(int linha, bool destacada)
{
    if (destacadas_[linha] == destacada)
        return;
    destacadas_[linha] = destacada;
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1), {Qt::BackgroundRole});
}

int ModeloTabela::rowCount(const QModelIndex& pai) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return pai.isValid() ? 0 : resultados_.numero_linhas();
}

int ModeloTabela::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : colunas_guardadas() + static_cast<int>(calculadas_.size());
}

int ModeloTabela::colunas_guardadas() const
{
    return resultados_.numero_colunas();
}

void ModeloTabela::definir_colunas_calculadas(QVector<ColunaCalculada> colunas)
{
    // The number of columns may change, so the views are told to start afresh.
    beginResetModel();
    calculadas_ = std::move(colunas);
    endResetModel();
}

void ModeloTabela::calculadas_mudaram()
{
    // No roles are named, so views take every role as changed.
    if (rowCount() > 0 && !calculadas_.isEmpty())
        emit dataChanged(index(0, colunas_guardadas()), index(rowCount() - 1, columnCount() - 1));
}

QVariant ModeloTabela::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid())
        return {};
    // With 5 stored columns, column 6 is calculadas_[1]. Alignment and highlight are decided here
    // and the column's own function answers for the other roles; adorno_ is not asked about these
    // columns.
    if (indice.column() >= colunas_guardadas()) {
        if (papel == Qt::TextAlignmentRole)
            return static_cast<int>(Qt::AlignCenter);
        if (papel == Qt::BackgroundRole)
            return destacadas_[indice.row()] ? QVariant(QBrush(QColor(Qt::red))) : QVariant();
        return calculadas_[indice.column() - colunas_guardadas()].valor(indice.row(), papel);
    }
    switch (papel) {
    case Qt::DisplayRole:
        return resultados_.texto(indice.row(), indice.column());
    case Qt::TextAlignmentRole:
        return static_cast<int>(alinhamentos_[indice.column()]);
    case Qt::BackgroundRole:
        return destacadas_[indice.row()] ? QVariant(QBrush(QColor(Qt::red))) : QVariant();
    default:
        // Only roles not handled above reach adorno_, so it cannot replace a stored text, an
        // alignment or a highlight.
        return adorno_ ? adorno_(indice.row(), indice.column(), papel) : QVariant();
    }
}

void ModeloTabela::definir_adorno(Adorno adorno)
{
    adorno_ = std::move(adorno);
    adornos_mudaram();
}

void ModeloTabela::adornos_mudaram()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ToolTipRole, Qt::ForegroundRole});
}

QVariant ModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    // Computed columns give the header a text only; for other roles it uses its defaults.
    if (orientacao == Qt::Horizontal && secao >= colunas_guardadas() && secao < columnCount())
        return papel == Qt::DisplayRole ? QVariant(calculadas_[secao - colunas_guardadas()].titulo)
                                        : QVariant();
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= titulos_.size())
        return {};
    if (papel == Qt::DisplayRole)
        return titulos_[secao];
    if (papel == Qt::TextAlignmentRole)
        return alinhamentos_titulo_[secao];
    return {};
}

} // namespace qpc
