#pragma once

#include "registry/cliente.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace qpc {

// The client list as a view shows it: the rows of the latest listing or
// search, held as they came, in three columns (id, name, address). A new
// listing replaces them all at once, so a view rebuilds nothing per row.
class ModeloClientes : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloClientes(QStringList titulos, QObject* pai = nullptr);

    void substituir(std::vector<Cliente> clientes);
    // A row out of range throws std::out_of_range.
    const Cliente& cliente(int linha) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QStringList titulos_;
    std::vector<Cliente> clientes_;
};

} // namespace qpc
