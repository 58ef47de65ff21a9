/*
 * Pairs standard and test points by index and makes a results row of each pair kept, with the
 * error text from erro_ponto.
 */
#include "instrument/linhas_resultado.h"

#include <algorithm>

namespace qpc {

std::vector<QStringList> linhas_resultado(const QStringList& pontos_padrao, const QStringList& pontos_teste)
{
    std::vector<QStringList> linhas;
    // Lists of unequal length are cut to the shorter one.
    const qsizetype n = std::min(pontos_padrao.size(), pontos_teste.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& p = pontos_padrao[i];
        const QString& t = pontos_teste[i];
        const QString e = erro_ponto(p, t);
        // A pair with just one side "OFF" still gets its row.
        if (p == "OFF" && t == "OFF" && e == "OFF")
            continue;
        linhas.push_back({p, t, e, QString()});
    }
    return linhas;
}

} // namespace qpc
