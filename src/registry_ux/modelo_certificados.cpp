/*
 * Presents a list of certificates as a table that keeps every row's id but the full records of a
 * few pages only. substituir sets the ids; data then asks linha_mostrada for a row, which reads
 * the row's page through ler_ when it is not in paginas_. A failure met while displaying is
 * signalled and stops such reads until the next substituir. certificado instead reads the page
 * anew and lets FalhaBanco reach its caller.
 */
#include "registry_ux/modelo_certificados.h"

#include "registry/falha_banco.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace qpc {

namespace {

// Pages kept: some screens of rows either way of the one shown.
constexpr size_t PAGINAS_GUARDADAS = 16;

// One table column. The order of `colunas` is the order on screen, and titles, widths and cell
// texts all come from it, so they cannot drift apart.
struct Coluna {
    const char* titulo;
    int largura;
    QString (*texto)(const CertificadoEmitido&);
};

const Coluna colunas[] = {
    {"N° Certificado", 120, [](const CertificadoEmitido& c) { return c.n_certificado; }},
    {"Emissão", 90, [](const CertificadoEmitido& c) { return c.data_emissao; }},
    {"Cliente", 200, [](const CertificadoEmitido& c) { return c.nome_cliente; }},
    {"Instrumento", 170, [](const CertificadoEmitido& c) { return c.tipo_inst_calibrado; }},
    {"N° de Série", 110, [](const CertificadoEmitido& c) { return c.n_serie; }},
    {"Revisão", 60, [](const CertificadoEmitido& c) { return texto_revisao(c); }},
    {"Estado", 90, [](const CertificadoEmitido& c) { return c.estado; }},
};
// Position of "Revisão" in `colunas`, counted from 0; it must follow when columns are inserted or
// moved, or the tooltip lands on another one.
constexpr int coluna_revisao = 5;

} // namespace

ModeloCertificados::ModeloCertificados(LerLinhas ler, QObject* pai)
    : QAbstractTableModel(pai), ler_(std::move(ler))
{
}

QStringList ModeloCertificados::titulos()
{
    QStringList t;
    for (const Coluna& c : colunas)
        t << QString::fromUtf8(c.titulo);
    return t;
}

QList<int> ModeloCertificados::larguras()
{
    QList<int> l;
    for (const Coluna& c : colunas)
        l << c.largura;
    return l;
}

// falhou_ is cleared along with the pages, so a new listing may read again after a failure.
void ModeloCertificados::substituir(std::vector<qint64> ids)
{
    beginResetModel();
    ids_ = std::move(ids);
    paginas_.clear();
    falhou_ = false;
    endResetModel();
}

// Needs a page that starts within ids_. ler_ runs before paginas_ is touched, so a throw leaves
// the kept pages intact.
const ModeloCertificados::Pagina& ModeloCertificados::ler_pagina(int p) const
{
    const size_t inicio = static_cast<size_t>(p) * LINHAS_POR_PAGINA;
    const size_t fim = std::min(ids_.size(), inicio + LINHAS_POR_PAGINA);
    const std::vector<qint64> ids(ids_.begin() + static_cast<std::ptrdiff_t>(inicio),
                                  ids_.begin() + static_cast<std::ptrdiff_t>(fim));
    std::vector<CertificadoEmitido> lidas = ler_(ids);
    // The rows come in the order asked for, without those no longer there.
    Pagina pagina(ids.size());
    // Both sequences share one order, so a single pass pairs them: ids 7, 5, 3 with rows 7, 3 fill
    // places 0 and 2 and leave place 1 empty.
    size_t j = 0;
    for (size_t i = 0; i < ids.size() && j < lidas.size(); ++i)
        if (lidas[j].id_certificado == ids[i])
            pagina[i] = std::move(lidas[j++]);
    // The map is sorted, so the page farthest from p is at one end. With pages 2 to 17 kept and p
    // = 18, the distances are 16 and 1, and page 2 goes. Rereading a kept page evicts nothing.
    while (paginas_.size() >= PAGINAS_GUARDADAS && !paginas_.count(p)) {
        const auto mais_longe = std::abs(paginas_.begin()->first - p) > std::abs(paginas_.rbegin()->first - p)
                                    ? paginas_.begin()
                                    : std::prev(paginas_.end());
        paginas_.erase(mais_longe);
    }
    return paginas_[p] = std::move(pagina);
}

// Null means the record is gone or could not be read. The pointer leads into paginas_ and holds
// only until that page is replaced or dropped.
const CertificadoEmitido* ModeloCertificados::linha_mostrada(int linha) const
{
    const int p = linha / LINHAS_POR_PAGINA;
    auto guardada = paginas_.find(p);
    const Pagina* pagina = guardada != paginas_.end() ? &guardada->second : nullptr;
    if (!pagina) {
        // After a failure, rows not read yet show empty until the next
        // listing: the view asks at every paint and scroll, and a held
        // database would make each of them wait.
        if (falhou_)
            return nullptr;
        try {
            pagina = &ler_pagina(p);
        } catch (const FalhaBanco& f) {
            // Set before the signal: a slot that opens a box lets the view paint again, and those
            // calls must already find the flag.
            falhou_ = true;
            emit falha_ao_ler(QString::fromUtf8(f.what()));
            return nullptr;
        }
    }
    const std::optional<CertificadoEmitido>& c = (*pagina)[static_cast<size_t>(linha % LINHAS_POR_PAGINA)];
    return c ? &*c : nullptr;
}

std::optional<CertificadoEmitido> ModeloCertificados::certificado(int linha) const
{
    if (linha < 0 || static_cast<size_t>(linha) >= ids_.size())
        return std::nullopt;
    // Read again: a row shown empty after a failure must not stay hidden,
    // and an action on it wants the register as it is now.
    const Pagina& pagina = ler_pagina(linha / LINHAS_POR_PAGINA);
    return pagina[static_cast<size_t>(linha % LINHAS_POR_PAGINA)];
}

int ModeloCertificados::rowCount(const QModelIndex& pai) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return pai.isValid() ? 0 : static_cast<int>(ids_.size());
}

int ModeloCertificados::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(std::size(colunas));
}

QVariant ModeloCertificados::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::ToolTipRole))
        return {};
    const CertificadoEmitido* c = linha_mostrada(indice.row());
    if (!c)
        return {};
    if (papel == Qt::ToolTipRole) {
        // A revision tells why it was issued.
        if (indice.column() == coluna_revisao && !c->motivo_revisao.isEmpty())
            return QStringLiteral("Motivo: ") + c->motivo_revisao;
        return {};
    }
    return colunas[indice.column()].texto(*c);
}

QVariant ModeloCertificados::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 ||
        secao >= static_cast<int>(std::size(colunas)))
        return {};
    return QString::fromUtf8(colunas[secao].titulo);
}

} // namespace qpc
