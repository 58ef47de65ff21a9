// The calibrator on a pseudo-terminal: prints the device's path on its first
// line and answers requests until SIGTERM or SIGINT (on Windows, under Wine's
// tests, a COM port through ponte-pty, until asked to close).

#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/servidor_pty.h"
#include "instrument/simulador/simulador_qpc80.h"

#include <QCoreApplication>
#include <QStringList>

#ifdef _WIN32
#include <QAbstractNativeEventFilter>
#include <QTimer>

#include "core/windows_sem_macros.h"
#endif

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

// Turns the command line into a scenario and a pacing choice, serves them through a
// pseudo-terminal and waits for a reason to stop. Stdout carries the device path, while errors go
// to stderr, so a parent process can read the first line as the port. The main thread only watches
// for a stop request or a closed line; both end with status 0, and an exception ends with
// SAIDA_FALHA.
constexpr int SAIDA_USO = 2;
constexpr int SAIDA_FALHA = 1;

// The caller picks the stream: stdout when help was asked for, stderr after a bad option, which
// keeps stdout free of anything but the path.
void ajuda(FILE* saida)
{
    std::fputs("Uso: qpc80-simulador [--cenario ARQUIVO.json] [--sem-ritmo]\n"
               "\n"
               "Simula o calibrador QPC-80 num pseudo-terminal. A primeira linha da saída\n"
               "é o caminho do dispositivo (por exemplo /dev/pts/3), que se passa como\n"
               "porta ao programa ou a 'qpc80-cli descarregar --porta'. O simulador\n"
               "responde a cada pedido de memória até receber SIGTERM ou SIGINT (Ctrl+C).\n"
               "\n"
               "Opções:\n"
               "  --cenario ARQUIVO  memórias e falhas descritas num arquivo JSON (veja\n"
               "                     examples/README.md); sem ele, as quatro memórias\n"
               "                     guardam um manômetro em bar\n"
               "  --sem-ritmo        responde de uma vez, sem o ritmo de 9600 baud\n"
               "                     (cerca de 1,04 ms por byte)\n"
               "  --help             mostra esta ajuda\n",
               saida);
}

#ifdef _WIN32
// What QProcess::terminate sends a program without windows: WM_CLOSE to its
// main thread.
class PedidoFechar : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray&, void* mensagem, qintptr*) override
    {
        const MSG* m = static_cast<const MSG*>(mensagem);
        // A null hwnd marks a message posted to the thread itself; a WM_CLOSE meant for some
        // window is left alone.
        if (m->hwnd == nullptr && m->message == WM_CLOSE)
            QCoreApplication::quit();
        // False lets Qt go on handling the message, WM_CLOSE included.
        return false;
    }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString arquivo;
    bool ritmo = true;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--help" || a == "-h") {
            ajuda(stdout);
            return 0;
        } else if (a == "--sem-ritmo") {
            // Options apply in order and a repeated --cenario keeps the last file.
            ritmo = false;
        } else if (a == "--cenario" && !args.isEmpty()) {
            // The next argument is taken whatever it looks like; a trailing --cenario with no
            // value falls to the branch below and exits with 2.
            arquivo = args.takeFirst();
        } else {
            std::fprintf(stderr, "Opção inválida: %s\n\n", a.toUtf8().constData());
            ajuda(stderr);
            return SAIDA_USO;
        }
    }

#ifndef _WIN32
    // Blocked before the serving thread starts, so only sigtimedwait sees them.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    // Threads inherit the mask of their creator, so blocking after the server exists would let a
    // signal kill the process by its default action.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
#endif

    try {
        const qpc::CenarioSimulado cenario =
            arquivo.isEmpty() ? qpc::cenario_padrao() : qpc::ler_cenario_arquivo(arquivo);
        qpc::ServidorPty servidor(std::make_shared<qpc::SimuladorQPC80>(cenario), ritmo);
        std::printf("%s\n", servidor.caminho().toLocal8Bit().constData());
        // Into a pipe stdout is fully buffered; without the flush a parent waiting for the path
        // would get nothing while the simulator runs.
        std::fflush(stdout);
#ifdef _WIN32
        PedidoFechar pedido;
        app.installNativeEventFilter(&pedido);
        QTimer vigia;
        // The lambda holds servidor by reference, which is sound because vigia is declared later
        // and so destroyed first.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (servidor.linha_fechada())
                app.exit(3);
        });
        vigia.start(100);
        // quit() makes exec return 0; the timer's 3 falls through to the closed-line message.
        if (app.exec() == 0)
            return 0;
#else
        const timespec espera{0, 100'000'000};
        while (!servidor.linha_fechada()) {
            // Waits up to 0.1 s, then returns -1 on timeout, so the loop checks the line about ten
            // times a second.
            const int s = sigtimedwait(&sinais, nullptr, &espera);
            if (s == SIGTERM || s == SIGINT)
                return 0;
        }
#endif
        std::fprintf(stderr, "A linha foi fechada no meio de uma resposta; o simulador termina.\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return SAIDA_FALHA;
    }
}
