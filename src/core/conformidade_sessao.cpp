/*
 * Keeps a lazily computed evaluation of the results rows against the requested setting. Changes in
 * the rows, the budget or three of the record's fields end in invalidar(), which only drops the
 * cached result and announces it; the next avaliacao() does the work. Several changes in a row
 * therefore cost one evaluation.
 */
#include "core/conformidade_sessao.h"

#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "core/orcamento_sessao.h"

namespace qpc {

ConformidadeSessao::ConformidadeSessao(const FichaCalibracao& ficha, ModeloResultados& resultados,
                                       const OrcamentoSessao& orcamento, QObject* pai)
    : QObject(pai), ficha_(ficha), resultados_(resultados), orcamento_(orcamento)
{
    connect(&resultados_, &ModeloResultados::reiniciado, this, &ConformidadeSessao::invalidar);
    connect(&resultados_, &ModeloResultados::inseridas, this, &ConformidadeSessao::invalidar);
    connect(&resultados_, &ModeloResultados::removidas, this, &ConformidadeSessao::invalidar);
    connect(&resultados_, &ModeloResultados::texto_alterado, this, &ConformidadeSessao::invalidar);
    connect(&orcamento_, &OrcamentoSessao::alterado, this, &ConformidadeSessao::invalidar);
    // Resolução matters only through fatores_k(), which compares each row's U with the budget's;
    // the range and the unit also go to the evaluation itself.
    for (const char* chave : {chave_ficha::faixa_indicacao, chave_ficha::unidade, chave_ficha::resolucao})
        connect(&ficha_.campo(chave), &ValorTexto::alterado, this, &ConformidadeSessao::invalidar);
}

void ConformidadeSessao::definir(std::optional<ConfiguracaoConformidade> configuracao)
{
    if (configuracao == configuracao_)
        return;
    configuracao_ = std::move(configuracao);
    emit alterado();
    invalidar();
}

void ConformidadeSessao::invalidar()
{
    // Cleared before the signal, so that a slot calling avaliacao() at once gets a fresh result.
    valida_ = false;
    emit recalculado();
}

std::vector<double> ConformidadeSessao::fatores_k() const
{
    return fatores_abrangencia(resultados_.matriz(), orcamento_.orcamento(),
                               ficha_.valor(chave_ficha::resolucao), ficha_.valor(chave_ficha::unidade));
}

const AvaliacaoConformidade& ConformidadeSessao::avaliacao() const
{
    // The reference returned is to this cache, so a later recalculation changes what its holder
    // sees.
    if (!valida_) {
        avaliacao_ = configuracao_ ? avaliar_conformidade(*configuracao_, resultados_.matriz(),
                                                          ficha_.valor(chave_ficha::faixa_indicacao),
                                                          ficha_.valor(chave_ficha::unidade), fatores_k())
                                   : AvaliacaoConformidade{};
        valida_ = true;
    }
    return avaliacao_;
}

} // namespace qpc
