// Open and Save of a calibration file by the number of rows (read and
// checked from disk; generated and written atomically); both should stay
// linear.

#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Parity picks the row's form: i = 1 gives 1001, 1004, 3 and an empty fourth cell; i = 2 gives
// 0.250, 0.253, 0.003 and 0.01.
qpc::Matriz linhas(int quantas)
{
    qpc::Matriz m;
    m.reserve(static_cast<size_t>(quantas));
    for (int i = 0; i < quantas; ++i) {
        // Half whole-number rows (written as numbers), half decimal rows.
        if (i % 2)
            m.push_back(qpc::ler_linha({QString::number(1000 + i), QString::number(1003 + i), "3", ""}));
        else
            m.push_back(qpc::ler_linha({QString::number(i * 0.125, 'f', 3),
                                        QString::number(i * 0.125 + 0.003, 'f', 3), "0.003", "0.01"}));
    }
    return m;
}

// Sets six fields, some with accented letters, so the text written and read back is not plain
// ASCII.
void preencher(qpc::FichaCalibracao& r)
{
    r.definir("n_certificado", "123/2026");
    r.definir("data_calibracao", "05/03/2026");
    r.definir("data_emissao", "06/03/2026");
    r.definir("tipo_inst_calibrado", "Manômetro de pressão");
    r.definir("unidade", "bar");
    r.definir("nome_cliente", "Laboratório São João");
}

// Record and rows are built before the loop, so the time covers generating the contents and
// writing them, not making the input. From the second iteration on, the write replaces an existing
// file.
void salvar(benchmark::State& estado)
{
    QTemporaryDir dir;
    qpc::FichaCalibracao r;
    preencher(r);
    const qpc::Matriz m = linhas(static_cast<int>(estado.range(0)));
    const QString caminho = dir.filePath("calibracao.qpcx");
    for (auto _ : estado)
        qpc::gravar_atomico(caminho, qpc::gerar_arquivo_calibracao(r, m));
    estado.SetComplexityN(estado.range(0));
}

// The file is written once, untimed; each iteration then reads that same file again.
void abrir(benchmark::State& estado)
{
    QTemporaryDir dir;
    qpc::FichaCalibracao r;
    preencher(r);
    const QString caminho = dir.filePath("calibracao.qpcx");
    qpc::gravar_atomico(caminho, qpc::gerar_arquivo_calibracao(r, linhas(static_cast<int>(estado.range(0)))));
    for (auto _ : estado)
        benchmark::DoNotOptimize(qpc::ler_arquivo_calibracao(caminho));
    // Gives the fit its N; Complexity() below relates the times to this value, not to the argument
    // by itself.
    estado.SetComplexityN(estado.range(0));
}

} // namespace

BENCHMARK(salvar)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(abrir)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
