/*
 * Pairs standard and test points by their place in the two lists and builds a row of cell texts
 * for each pair kept. The error comes from erro_ponto and the cell positions from the column
 * definitions, so no position is fixed here.
 */
#include "core/linhas_resultado.h"

#include "core/colunas_resultados.h"

#include <algorithm>

namespace qpc {

std::vector<QStringList> linhas_resultado(const QStringList& pontos_padrao, const QStringList& pontos_teste)
{
    std::vector<QStringList> linhas;
    // The shorter list sets the count: 5 standard and 3 test points give 3 pairs, and the surplus
    // is left out.
    const qsizetype n = std::min(pontos_padrao.size(), pontos_teste.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& p = pontos_padrao[i];
        const QString& t = pontos_teste[i];
        const QString e = erro_ponto(p, t);
        if (p == "OFF" && t == "OFF" && e == "OFF")
            continue;
        // The stored columns in their places; those the download does not
        // give (the uncertainty) empty.
        QStringList linha;
        for (int c = 0; c < colunas_resultados().size(); ++c)
            linha << QString();
        linha[definicao_coluna(ColunaResultado::padrao).posicao] = p;
        linha[definicao_coluna(ColunaResultado::teste).posicao] = t;
        linha[definicao_coluna(ColunaResultado::erro).posicao] = e;
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

} // namespace qpc
