/*
 * Ends the process on the spot when an environment variable names the point passed in, and
 * otherwise just returns.
 */
#include "core/parada_teste.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include "core/windows_sem_macros.h"
#else
#include <csignal>
#include <unistd.h>
#endif

namespace qpc {

void parada_de_teste(const char* ponto)
{
    const char* pedido = std::getenv("QPC80_PARADA_TESTE");
    if (!pedido || std::strcmp(pedido, ponto) != 0)
        return;
    std::fprintf(stderr, "parada de teste: %s\n", ponto);
    // The endings below flush no stdio buffers, so the message is pushed out first.
    std::fflush(stderr);
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), codigo_parada_teste);
#else
    ::kill(::getpid(), SIGKILL);
#endif
    std::_Exit(codigo_parada_teste);
}

} // namespace qpc
