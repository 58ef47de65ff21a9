// Start-up until the main window is on screen, as a whole process: with
// --ate-mostrar this program starts like qpc80 (the real serial ports, no
// file) and ends the moment its window is first exposed; with
// --janela-vazia it shows an empty window of the same toolkit instead, the
// yardstick; without either, a benchmark runs each again and again (for a
// paired ratio, time the two options as whole processes in turn). For a
// figure of the display the users have, run it under X (xvfb-run) rather
// than offscreen.

#include "app/opener.h"
#include "app/traducoes.h"
#include "core/dialogos.h"
#include "widgets/dialogos_qt.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

class FimAoExpor : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // Nothing of the teardown is start-up.
        if (evento->type() == QEvent::Expose)
            std::_Exit(0);
        return false;
    }
};

int iniciar_janela_vazia(int argc, char** argv)
{
    QApplication app(argc, argv);
    FimAoExpor fim;
    QWidget janela;
    janela.resize(800, 600);
    janela.show();
    janela.windowHandle()->installEventFilter(&fim);
    return QApplication::exec();
}

int iniciar_ate_mostrar(int argc, char** argv)
{
    QApplication app(argc, argv);
    qpc::instalar_traducoes_qt(app);
    qpc::DialogosQt dialogos;
    qpc::definir_dialogos(&dialogos);
    qpc::Opener opener;
    FimAoExpor fim;
    QWidget* root = opener.construir();
    root->windowHandle()->installEventFilter(&fim);
    return opener.executar();
}

void BM_InicioAteJanelaMostrada(benchmark::State& estado, const char* programa, const char* modo)
{
    std::string opcao = modo;
    std::string caminho = programa;
    char* const argumentos[] = {caminho.data(), opcao.data(), nullptr};
    for (auto _ : estado) {
        pid_t filho = 0;
        if (posix_spawn(&filho, caminho.c_str(), nullptr, nullptr, argumentos, environ) != 0)
            throw std::runtime_error("posix_spawn");
        int status = 0;
        waitpid(filho, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            estado.SkipWithError("o programa não terminou ao mostrar a janela");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--ate-mostrar") == 0)
        return iniciar_ate_mostrar(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--janela-vazia") == 0)
        return iniciar_janela_vazia(argc, argv);
    for (const auto& [nome, modo] : {std::pair{"BM_InicioAteJanelaMostrada", "--ate-mostrar"},
                                     std::pair{"BM_JanelaVaziaMostrada", "--janela-vazia"}})
        benchmark::RegisterBenchmark(nome, BM_InicioAteJanelaMostrada, "/proc/self/exe", modo)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
