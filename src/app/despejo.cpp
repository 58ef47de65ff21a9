/*
 * Formats the record and the results table as plain text, and clears or writes the console that
 * receives it. Formatting touches no output, so the text can be built on its own.
 */
#include "app/despejo.h"

#include "core/console.h"
#include "core/ficha_calibracao.h"

#include <cstdio>

#ifdef _WIN32
#include "core/windows_sem_macros.h"
#else
#include <unistd.h>
#endif

namespace qpc {

QString texto_despejo(const FichaCalibracao& ficha, const Matriz& tabela)
{
    const QString tracos(20, QLatin1Char('-'));
    QString texto = tracos + QStringLiteral("Dados") + QString(28, QLatin1Char('-')) + QLatin1Char('\n');
    for (const QString& chave : FichaCalibracao::chaves_campos())
        texto += chave + QStringLiteral(": ") + ficha.valor(chave) + QLatin1Char('\n');
    // Both title lines come to 53 characters: 20 + 5 + 28 above, 20 + 6 + 27 here.
    texto += tracos + QStringLiteral("Tabela") + QString(27, QLatin1Char('-')) + QLatin1Char('\n');
    texto += formatar_matriz(tabela) + QLatin1Char('\n');
    return texto;
}

void limpar_console()
{
    // Buffered text goes out first, or it would appear after the clearing.
    std::fflush(stdout);
#ifdef _WIN32
    // The console API does what "cls" does without starting a shell, which in
    // a windowed program would flash a console window of its own.
    const HANDLE saida = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    // The query fails for a file or a pipe, which leaves redirected output untouched.
    if (saida == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(saida, &info))
        return;
    // Counts the whole buffer, including lines scrolled out of view.
    const DWORD celulas = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origem = {0, 0};
    DWORD escritas = 0;
    FillConsoleOutputCharacterW(saida, L' ', celulas, origem, &escritas);
    FillConsoleOutputAttribute(saida, info.wAttributes, celulas, origem, &escritas);
    SetConsoleCursorPosition(saida, origem);
#else
    // Escape codes written to a file would end up as stray characters in it.
    if (isatty(fileno(stdout))) {
        std::fputs("\x1b[H\x1b[2J", stdout);
        std::fflush(stdout);
    }
#endif
}

void despejar_no_console(const QString& texto)
{
    escrever_saida(stdout, texto);
    std::fflush(stdout);
}

} // namespace qpc
