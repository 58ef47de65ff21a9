#pragma once

namespace qpc {

// Test hook for the crash tests: when the environment variable
// QPC80_PARADA_TESTE names `ponto`, the process ends right there, at once and
// without any clean-up, as if it were killed (SIGKILL on Linux,
// TerminateProcess on Windows). Unset, it does nothing. The points are named
// where they are called ("apos_reserva", "apos_renomear", "antes_de_completar").
void parada_de_teste(const char* ponto);

} // namespace qpc
