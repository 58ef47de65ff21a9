/*
 * Serves a list of clients to Qt views as a read-only table, one row per client. Each new listing
 * is swapped in whole inside a model reset, and the view's questions are answered from that list
 * and the titles given at construction. The titles decide how many columns there are, while the
 * field behind a column is fixed in the switch in data.
 */
#include "registry_ux/modelo_clientes.h"

#include <stdexcept>
#include <string>

namespace qpc {

ModeloClientes::ModeloClientes(QStringList titulos, QObject* pai)
    : QAbstractTableModel(pai), titulos_(std::move(titulos))
{
}

void ModeloClientes::substituir(std::vector<Cliente> clientes)
{
    // Views drop their indexes and selection on a reset, so none still points into the old rows.
    beginResetModel();
    clientes_ = std::move(clientes);
    endResetModel();
}

const Cliente& ModeloClientes::cliente(int linha) const
{
    if (linha < 0 || static_cast<size_t>(linha) >= clientes_.size())
        throw std::out_of_range("A lista de clientes não tem a linha " + std::to_string(linha) + ".");
    return clientes_[static_cast<size_t>(linha)];
}

int ModeloClientes::rowCount(const QModelIndex& pai) const
{
    // Only the invisible root has rows: a valid parent is a cell, and cells of a table have no
    // children.
    return pai.isValid() ? 0 : static_cast<int>(clientes_.size());
}

int ModeloClientes::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant ModeloClientes::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || papel != Qt::DisplayRole)
        return {};
    const Cliente& c = clientes_[static_cast<size_t>(indice.row())];
    switch (indice.column()) {
    case 0:
        return c.id_cliente;
    case 1:
        return c.des_cliente;
    case 2:
        return c.end_cliente;
    default:
        return {};
    }
}

QVariant ModeloClientes::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= titulos_.size())
        return {};
    return titulos_[secao];
}

} // namespace qpc
