#include "core/console.h"

#ifdef _WIN32
#include "core/windows_sem_macros.h"

#include <io.h>

#include <algorithm>
#include <string>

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

namespace {

// The console behind the stream, or null when it goes to a file or a pipe.
HANDLE console_de(std::FILE* fluxo)
{
    const int descritor = _fileno(fluxo);
    if (descritor < 0)
        return nullptr;
    const HANDLE alca = reinterpret_cast<HANDLE>(_get_osfhandle(descritor));
    DWORD modo = 0;
    if (alca == INVALID_HANDLE_VALUE || !GetConsoleMode(alca, &modo))
        return nullptr;
    return alca;
}

} // namespace

void escrever_saida(std::FILE* fluxo, const QByteArray& utf8)
{
    const HANDLE console = console_de(fluxo);
    if (console == nullptr) {
        std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), fluxo);
        return;
    }
    // What the stream still holds must reach the console first.
    std::fflush(fluxo);
    const std::wstring largo = QString::fromUtf8(utf8).toStdWString();
    const wchar_t* resto = largo.data();
    size_t faltam = largo.size();
    while (faltam > 0) {
        // Consoles refuse very long single writes; a partial one goes on
        // from where it stopped.
        DWORD pedidos = static_cast<DWORD>(std::min<size_t>(faltam, 8192));
        if (pedidos < faltam && QChar::isHighSurrogate(resto[pedidos - 1]))
            --pedidos;
        DWORD escritos = 0;
        if (!WriteConsoleW(console, resto, pedidos, &escritos, nullptr) || escritos == 0)
            return;
        resto += escritos;
        faltam -= escritos;
    }
}

#else

void escrever_saida(std::FILE* fluxo, const QByteArray& utf8)
{
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), fluxo);
}

void saida_utf8_no_console() {}
void usar_console_do_pai() {}

#endif

void escrever_saida(std::FILE* fluxo, const QString& texto)
{
    escrever_saida(fluxo, texto.toUtf8());
}

} // namespace qpc
