#include "core/console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#endif

namespace qpc {

#ifdef _WIN32

namespace {

UINT pagina_anterior = 0;

// The code page belongs to the console, which outlives the program.
void restaurar_pagina()
{
    if (pagina_anterior != 0)
        SetConsoleOutputCP(pagina_anterior);
}

bool redirecionada(DWORD qual)
{
    const HANDLE alca = GetStdHandle(qual);
    return alca != nullptr && alca != INVALID_HANDLE_VALUE && GetFileType(alca) != FILE_TYPE_UNKNOWN;
}

} // namespace

void saida_utf8_no_console()
{
    const UINT atual = GetConsoleOutputCP();
    if (atual == 0 || atual == CP_UTF8 || pagina_anterior != 0)
        return;
    if (SetConsoleOutputCP(CP_UTF8)) {
        pagina_anterior = atual;
        std::atexit(restaurar_pagina);
    }
}

void usar_console_do_pai()
{
    const bool saida = redirecionada(STD_OUTPUT_HANDLE);
    const bool erro = redirecionada(STD_ERROR_HANDLE);
    // Both already usable: redirected, or the parent's console handed down
    // (Wine does so when started from a terminal), which still needs UTF-8.
    if (saida && erro) {
        saida_utf8_no_console();
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!saida && std::freopen("CONOUT$", "w", stdout))
        std::cout.clear();
    if (!erro && std::freopen("CONOUT$", "w", stderr))
        std::cerr.clear();
    saida_utf8_no_console();
}

#else

void saida_utf8_no_console() {}
void usar_console_do_pai() {}

#endif

} // namespace qpc
