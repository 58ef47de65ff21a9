/*
 * Keeps the single table that describes the results columns and answers lookups from it, by enum
 * value, by stored position and by row text. The table and the list of keys are built on first use
 * and then shared by reference, so callers may keep those references.
 */
#include "core/colunas_resultados.h"

#include "core/flags_relatorio.h"

#include <algorithm>

namespace qpc {

const std::vector<DefinicaoColuna>& definicoes_colunas()
{
    using C = ColunaResultado;
    // The four stored columns keep their keys and places: files hold them.
    static const std::vector<DefinicaoColuna> tabela = {
        {C::padrao, "Padrão", "Padrão", "Padrão", 0, true, nullptr},
        {C::teste, "Teste", "Mensurando", "Teste", 1, true, nullptr},
        {C::erro, "Erro", "Erro", "Erro", 2, true, nullptr},
        {C::incerteza, "Incerteza", "Incerteza", "Incerteza", 3, true, flag_relatorio::chk_inctz},
    };
    return tabela;
}

const DefinicaoColuna& definicao_coluna(ColunaResultado coluna)
{
    for (const DefinicaoColuna& d : definicoes_colunas())
        if (d.coluna == coluna)
            return d;
    // A value with no entry gets the first column, so the table must never be empty.
    return definicoes_colunas().front();
}

const QStringList& colunas_resultados()
{
    static const QStringList chaves = [] {
        std::vector<const DefinicaoColuna*> guardadas;
        for (const DefinicaoColuna& d : definicoes_colunas())
            if (d.posicao >= 0)
                guardadas.push_back(&d);
        // The table follows display order, so the stored columns are put in row order by posicao,
        // the index texto_coluna uses.
        std::sort(guardadas.begin(), guardadas.end(),
                  [](const DefinicaoColuna* a, const DefinicaoColuna* b) { return a->posicao < b->posicao; });
        QStringList l;
        for (const DefinicaoColuna* d : guardadas)
            l << QString::fromUtf8(d->chave);
        return l;
    }();
    return chaves;
}

QString texto_coluna(const DefinicaoColuna& coluna, const Linha& linha)
{
    if (coluna.posicao < 0)
        return coluna.calcular ? coluna.calcular(linha) : QString();
    const size_t i = static_cast<size_t>(coluna.posicao);
    return i < linha.size() ? linha[i].texto : QString();
}

} // namespace qpc
