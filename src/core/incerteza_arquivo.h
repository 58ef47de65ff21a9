#pragma once

// The uncertainty budget in the calibration file: one top-level member,
// written after "tk_vars" only when the budget has a contribution, so a
// calibration without one keeps its bytes.

#include "core/arquivo_calibracao.h"
#include "core/incerteza.h"

#include <optional>

namespace qpc {

inline const QString CHAVE_ORCAMENTO_INCERTEZA = QStringLiteral("orcamento_incerteza");

// None when the budget is empty.
std::optional<ObjetoCalibracao> objeto_orcamento(const OrcamentoIncerteza& orcamento);

// The budget a file holds (empty when it has none). Members it does not know
// inside it are ignored; a member of the wrong type, or a kind or
// distribution it does not know, throws FalhaArquivoCalibracao, since
// leaving a contribution out would change every U silently.
OrcamentoIncerteza orcamento_do_arquivo(const ConteudoCalibracao& conteudo);

} // namespace qpc
