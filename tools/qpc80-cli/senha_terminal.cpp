// The server's password asked on the terminal, its characters not echoed,
// when the password file has none and a person is at the keyboard.

#include "comandos.h"

#include "core/console.h"
#include "registry/banco_dados.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// The echo is off while the line is read and back as it was afterwards, on
// every path.
class SemEco {
public:
    SemEco()
    {
#ifdef _WIN32
        entrada_ = GetStdHandle(STD_INPUT_HANDLE);
        desligado_ = GetConsoleMode(entrada_, &modo_) && SetConsoleMode(entrada_, modo_ & ~ENABLE_ECHO_INPUT);
#else
        desligado_ = tcgetattr(STDIN_FILENO, &modo_) == 0;
        if (desligado_) {
            termios sem_eco = modo_;
            sem_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            desligado_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem_eco) == 0;
        }
#endif
    }
    ~SemEco()
    {
        if (!desligado_)
            return;
#ifdef _WIN32
        SetConsoleMode(entrada_, modo_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &modo_);
#endif
    }
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

private:
    bool desligado_ = false;
#ifdef _WIN32
    HANDLE entrada_;
    DWORD modo_ = 0;
#else
    termios modo_{};
#endif
};

bool entrada_e_terminal()
{
#ifdef _WIN32
    DWORD modo = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modo) != 0;
#else
    return isatty(STDIN_FILENO) == 1;
#endif
}

} // namespace

void pedir_senha_no_terminal()
{
    // A script without a terminal is never stopped waiting for a line.
    if (!entrada_e_terminal())
        return;
    qpc::definir_pedido_senha([](const QString& servidor) -> std::optional<QString> {
        std::string linha;
        {
            // Off before the question shows: nothing typed after it echoes.
            const SemEco sem_eco;
            qpc::escrever_saida(stderr,
                                QStringLiteral("Senha do servidor PostgreSQL %1: ").arg(servidor).toUtf8());
            std::fflush(stderr);
            for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
                linha += static_cast<char>(c);
        }
        qpc::escrever_saida(stderr, QByteArray("\n"));
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (linha.empty())
            return std::nullopt;
        return QString::fromLocal8Bit(linha.c_str());
    });
}
