/*
 * Keeps the budget's figures for each row as a cache over the results and the record. A change in
 * the rows, in the two record fields used or in the budget marks the cache stale and emits a
 * signal, and the next read works it out again. The record and the results are held by reference,
 * not owned, so both must outlive this object.
 */
#include "core/orcamento_sessao.h"

#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"

namespace qpc {

OrcamentoSessao::OrcamentoSessao(const FichaCalibracao& ficha, ModeloResultados& resultados, QObject* pai)
    : QObject(pai), ficha_(ficha), resultados_(resultados)
{
    connect(&resultados_, &ModeloResultados::reiniciado, this, &OrcamentoSessao::invalidar);
    connect(&resultados_, &ModeloResultados::inseridas, this, &OrcamentoSessao::invalidar);
    connect(&resultados_, &ModeloResultados::removidas, this, &OrcamentoSessao::invalidar);
    connect(&resultados_, &ModeloResultados::texto_alterado, this, &OrcamentoSessao::invalidar);
    for (const char* chave : {chave_ficha::resolucao, chave_ficha::unidade})
        connect(&ficha_.campo(chave), &ValorTexto::alterado, this, &OrcamentoSessao::invalidar);
}

void OrcamentoSessao::definir(OrcamentoIncerteza orcamento)
{
    // An equal budget emits nothing and leaves the cache as it is.
    if (orcamento == orcamento_)
        return;
    orcamento_ = std::move(orcamento);
    emit alterado();
    invalidar();
}

void OrcamentoSessao::invalidar()
{
    // Cleared before the signal, so a listener that calls por_linha() at once gets new figures.
    valido_ = false;
    emit recalculado();
}

const std::vector<IncertezaLinha>& OrcamentoSessao::por_linha() const
{
    if (!valido_) {
        por_linha_ =
            calcular_incerteza(orcamento_, resultados_.matriz(), ficha_.valor(chave_ficha::resolucao),
                               ficha_.valor(chave_ficha::unidade));
        valido_ = true;
    }
    return por_linha_;
}

QList<int> OrcamentoSessao::sobrescritas() const
{
    QList<int> linhas;
    const auto& r = por_linha();
    for (size_t i = 0; i < r.size(); ++i)
        if (incerteza_sobrescrita(resultados_.texto(static_cast<int>(i), coluna_incerteza), r[i]))
            linhas << static_cast<int>(i);
    return linhas;
}

int OrcamentoSessao::aplicar()
{
    // Copied first: each cell written invalidates the figures.
    const std::vector<IncertezaLinha> r = por_linha();
    int escritas = 0;
    // The row count is asked again on each pass, so if a listener removes rows during the writes,
    // the loop ends early instead of writing past the table.
    for (size_t i = 0; i < r.size() && static_cast<int>(i) < resultados_.numero_linhas(); ++i) {
        if (!r[i].calculada)
            continue;
        resultados_.definir_texto(static_cast<int>(i), coluna_incerteza, r[i].texto,
                                  ModeloResultados::Origem::programa);
        ++escritas;
    }
    return escritas;
}

} // namespace qpc
