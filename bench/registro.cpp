// The certificate register at a lab's scale, 10,000 and 100,000 certificates
// (one in ten a revision of an earlier number): the repeated-number look-up an
// emission makes, "+1", the whole listing and the settling the history does
// when it opens. Each call opens its own connection, as the
// program does.

#include "registro_grande.h"

#include "registry/proximo_numero.h"
#include "registry/registro_certificados.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

QString numero(int i)
{
    return bench::numero_registro(i);
}

class RegistroGrande {
public:
    explicit RegistroGrande(int n) { bench::preencher_registro(dir_.path() + "/", n); }

    qpc::RegistroCertificados registro() const { return qpc::RegistroCertificados(dir_.path() + "/"); }

private:
    QTemporaryDir dir_;
};

const RegistroGrande& registro_de(int n)
{
    static std::map<int, std::unique_ptr<RegistroGrande>> feitos;
    std::unique_ptr<RegistroGrande>& r = feitos[n];
    if (!r)
        r = std::make_unique<RegistroGrande>(n);
    return *r;
}

// A number not yet issued, the emission's usual case: the whole register is
// looked through for it.
void BM_RegistroNumeroRepetido(benchmark::State& estado)
{
    const qpc::RegistroCertificados registro = registro_de(static_cast<int>(estado.range(0))).registro();
    const QString novo = QStringLiteral(" 999999/2026 ");
    for (auto _ : estado) {
        const std::optional<qpc::CertificadoEmitido> achada = registro.primeira_emissao(novo);
        if (achada)
            throw std::runtime_error("número inesperado");
        benchmark::DoNotOptimize(achada);
    }
}
BENCHMARK(BM_RegistroNumeroRepetido)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// "+1", as the button asks the register for it.
void BM_RegistroProximoNumero(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    const qpc::RegistroCertificados registro = registro_de(n).registro();
    for (auto _ : estado) {
        const qpc::ProximoNumero p = registro.proximo_numero();
        if (p.numero != numero(n))
            throw std::runtime_error("próximo número inesperado: " + p.numero.toStdString());
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RegistroProximoNumero)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every row read whole, as `qpc80-cli registro` reads them (one at a time;
// here kept, as listar does).
void BM_RegistroListar(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    const qpc::RegistroCertificados registro = registro_de(n).registro();
    for (auto _ : estado) {
        const std::vector<qpc::CertificadoEmitido> linhas = registro.listar();
        if (static_cast<int>(linhas.size()) != n)
            throw std::runtime_error("linhas inesperadas");
        benchmark::DoNotOptimize(linhas.data());
    }
}
BENCHMARK(BM_RegistroListar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What opening the history does before it lists: the rows left "em
// emissão" looked for (none here, the usual case).
void BM_RegistroAcertarPendentes(benchmark::State& estado)
{
    const qpc::RegistroCertificados registro = registro_de(static_cast<int>(estado.range(0))).registro();
    for (auto _ : estado) {
        if (registro.acertar_pendentes() != 0)
            throw std::runtime_error("pendentes inesperados");
    }
}
BENCHMARK(BM_RegistroAcertarPendentes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
