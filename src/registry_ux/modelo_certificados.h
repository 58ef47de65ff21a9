#pragma once

#include "registry/certificado_emitido.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qpc {

// The history's list as a view shows it: the ids of the latest listing or
// search, and their rows read from the register only when the view shows
// them, a page at a time, a few pages kept. A register of 100,000
// certificates opens as fast as one of a hundred, and a new listing replaces
// the list at once without building anything per row.
class ModeloCertificados : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the rows with these ids, in the order given (an id no longer in
    // the register left out); throws FalhaBanco.
    using LerLinhas = std::function<std::vector<CertificadoEmitido>(const std::vector<qint64>& ids)>;
    // Rows read in one go.
    static constexpr int LINHAS_POR_PAGINA = 64;

    explicit ModeloCertificados(LerLinhas ler, QObject* pai = nullptr);

    // The columns, in order, and their widths on screen.
    static QStringList titulos();
    static QList<int> larguras();

    void substituir(std::vector<qint64> ids);
    // The row at `linha` as the register holds it now; none when out of
    // range or no longer in the register. Throws FalhaBanco when it cannot
    // be read.
    std::optional<CertificadoEmitido> certificado(int linha) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

signals:
    // Rows for the view could not be read; they, and every row not read
    // yet, show empty until the next listing. Said once per listing, with
    // the engine's text.
    void falha_ao_ler(const QString& texto) const;

private:
    using Pagina = std::vector<std::optional<CertificadoEmitido>>;
    // Reads page `p` and keeps it, dropping the page farthest from it when
    // too many are kept. Throws FalhaBanco.
    const Pagina& ler_pagina(int p) const;
    const CertificadoEmitido* linha_mostrada(int linha) const;

    LerLinhas ler_;
    std::vector<qint64> ids_;
    mutable std::map<int, Pagina> paginas_;
    mutable bool falhou_ = false;
};

} // namespace qpc
