#pragma once

namespace qpc {

// Test hook for the crash tests: when the environment variable
// QPC80_PARADA_TESTE names `ponto`, the process ends right there, at once and
// without any clean-up, as if it were killed (SIGKILL on Linux,
// TerminateProcess on Windows). Unset, it does nothing. The points are named
// where they are called ("apos_reserva", "apos_renomear", "antes_de_completar").
void parada_de_teste(const char* ponto);

// The exit code of a process ended there. On Windows it is all that tells
// such an end from a clean one: TerminateProcess reports no signal.
constexpr int codigo_parada_teste = 137;

} // namespace qpc
