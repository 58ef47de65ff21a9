#pragma once

// The uncertainty budget as the calibration file holds it: the member
// "orcamento_incerteza", written after "tk_vars" only when the budget has a
// contribution, so a calibration without one keeps its bytes.

#include "core/arquivo_calibracao.h"
#include "core/incerteza.h"

#include <nlohmann/json.hpp>

namespace qpc {

inline constexpr const char* CHAVE_ORCAMENTO_INCERTEZA = "orcamento_incerteza";

nlohmann::ordered_json json_orcamento(const OrcamentoIncerteza& orcamento);

// Members it does not know inside it are ignored; a member of the wrong
// type, or a kind or distribution it does not know, throws
// FalhaArquivoCalibracao, since leaving a contribution out would change
// every U silently.
OrcamentoIncerteza ler_orcamento(const nlohmann::ordered_json& j);

} // namespace qpc
