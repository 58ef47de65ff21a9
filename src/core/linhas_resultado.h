#pragma once

#include "core/erro_ponto.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qpc {

// One row of the stored columns per point pair, Padrão p, Teste t and Erro e
// ([p, t, e, ""]), in order, with e by erro_ponto,
// skipping the pairs where p, t and e are all "OFF".
std::vector<QStringList> linhas_resultado(const QStringList& pontos_padrao, const QStringList& pontos_teste);

} // namespace qpc
