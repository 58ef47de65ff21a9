// "qpc80-cli certificado" as a whole process against the floor
// (piso_certificado: the same pages with libharu alone, written the same
// durable way), in pairs: every iteration runs the command and then the
// floor, so the ratio holds when the machine's speed drifts. The
// benchmark job (entrada_certificado.h) is written to a temporary folder
// with no QPC80.db, and the command runs with --sem-registro. Time: the
// command's wall time; counters: the floor's and the ratio of the sums.
// Both programs are looked for beside this one.

#include "entrada_certificado.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

std::string pasta_programas;

// Runs the program to its end, its output thrown away; false when it failed.
bool rodar(const std::vector<std::string>& argumentos)
{
    std::vector<char*> argv;
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    pid_t filho = 0;
    const int erro = posix_spawn(&filho, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0)
        return false;
    int status = 0;
    waitpid(filho, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double segundos(const std::vector<std::string>& argumentos)
{
    const auto inicio = std::chrono::steady_clock::now();
    if (!rodar(argumentos))
        throw std::runtime_error("falhou: " + argumentos[0]);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_CertificadoContraPiso(benchmark::State& estado)
{
    const int linhas = static_cast<int>(estado.range(0));
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    bench::escrever_trabalho(pasta, linhas);
    const std::string p = pasta.toStdString();
    const std::vector<std::string> comando = {pasta_programas + "/qpc80-cli",
                                              "certificado",
                                              p + "calibracao.qpcx",
                                              "--saida",
                                              p + "c.pdf",
                                              "--pasta-instalacao",
                                              p,
                                              "--sem-registro"};
    const std::vector<std::string> piso = {pasta_programas + "/piso_certificado", p + "logo.png", p + "p.pdf",
                                           std::to_string(linhas), "--duravel"};
    double soma_comando = 0, soma_piso = 0;
    try {
        segundos(comando);
        segundos(piso);
        for (auto _ : estado) {
            const double c = segundos(comando);
            soma_comando += c;
            soma_piso += segundos(piso);
            estado.SetIterationTime(c);
        }
    } catch (const std::runtime_error& e) {
        estado.SkipWithError(e.what());
        return;
    }
    const double n = static_cast<double>(estado.iterations());
    estado.counters["piso_ms"] = soma_piso / n * 1000;
    estado.counters["razao"] = soma_comando / soma_piso;
}

} // namespace

BENCHMARK(BM_CertificadoContraPiso)->Arg(16)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pasta_programas = QCoreApplication::applicationDirPath().toStdString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
