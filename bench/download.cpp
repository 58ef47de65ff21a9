// One download over a pseudo-terminal paced at 9600 baud, against the time
// its bytes need on the wire: (4 + 191) bytes x 10 bits / 9600 baud.

#include "instrument/descarga.h"
#include "instrument/link_serial_qt.h"
#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/servidor_pty.h"
#include "instrument/simulador/simulador_qpc80.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

namespace {

constexpr double TEMPO_FIO_S = (4 + 191) * 10.0 / 9600;

void BM_DescargaNoRitmoDaLinha(benchmark::State& estado)
{
    const auto sim = std::make_shared<qpc::SimuladorQPC80>(qpc::cenario_padrao());
    qpc::ServidorPty servidor(sim, true);
    const qpc::FabricaLink fabrica = [] { return std::make_unique<qpc::LinkSerialQt>(); };
    std::ostringstream despejo;
    double total_s = 0;
    for (auto _ : estado) {
        const auto inicio = std::chrono::steady_clock::now();
        const qpc::DadosQPC80 d = qpc::descarregar({servidor.caminho(), "MEM2"}, fabrica, {}, despejo);
        total_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        benchmark::DoNotOptimize(d);
        despejo.str({});
    }
    estado.counters["razao_tempo_fio"] = total_s / static_cast<double>(estado.iterations()) / TEMPO_FIO_S;
}
BENCHMARK(BM_DescargaNoRitmoDaLinha)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Qt SerialPort needs the application's event dispatcher on this thread.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
