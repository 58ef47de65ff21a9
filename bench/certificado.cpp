// Emission of the benchmark job's certificate in process, by the size of
// its results table, against the floor (piso.h: the same pages made with
// libharu alone). Time per row should stay flat; memory is the heap peak of
// one emission, over what was in use before it.

#include "entrada_certificado.h"
#include "memoria.h"
#include "piso.h"

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "core/ficha_calibracao.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Starts from the defaults, so values not set here keep theirs, while each existing text is
// replaced by the long one.
qpc::ConfiguracoesCertificado configuracoes(const QString& caminho_logo, const QByteArray& logo)
{
    qpc::ConfiguracoesCertificado c = qpc::configuracoes_padrao();
    for (const char* k : bench::secoes)
        c.valores[k] = 1;
    bench::preencher_emissor(c.valores);
    for (auto& [chave, t] : c.textos)
        t = bench::texto_padrao();
    qpc::LogoCertificado l;
    l.caminho = caminho_logo;
    l.png = logo;
    l.largura_px = 300;
    l.altura_px = 100;
    // maniplogo takes and returns the height first, the reverse of the usual width and height;
    // swapping either pair would distort the logo.
    const auto [altura, largura] = qpc::maniplogo(l.altura_px, l.largura_px);
    l.altura = altura;
    l.largura = largura;
    c.logo = l;
    return c;
}

// Both per-row figures divide by linhas, so it must not be zero.
void contadores(benchmark::State& estado, int linhas, long long pico)
{
    estado.counters["linhas"] = linhas;
    // The rate flag multiplies the rows by the iterations and divides by the time; kInvert turns
    // that over into seconds per row. 1000 rows, 10 iterations and 2 s make 5000 rows/s, shown as
    // 0.0002 s.
    estado.counters["tempo_por_linha"] = benchmark::Counter(
        linhas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    estado.counters["memoria_por_linha_kb"] = static_cast<double>(pico) / 1024.0 / linhas;
}

std::vector<unsigned char> logo_bytes()
{
    const QByteArray png = bench::logo_png();
    return {png.begin(), png.end()};
}

void emissao(benchmark::State& estado)
{
    QTemporaryDir dir;
    const QByteArray logo = bench::logo_png();
    qpc::FichaCalibracao r;
    bench::preencher_ficha(r);
    qpc::DadosTabela t;
    const int linhas = static_cast<int>(estado.range(0));
    for (int i = 0; i < linhas; ++i)
        t.linhas.push_back(qpc::ler_linha(bench::linha(i)));
    // Built once outside the loop, so the time is that of montar() alone, repeated on the same
    // object. The table is moved in, and t must not be read afterwards.
    qpc::Gerar_certificado g(r, std::move(t), configuracoes(dir.path() + "/logo.png", logo));

    for (auto _ : estado)
        benchmark::DoNotOptimize(g.montar());
    // The peak comes from a separate emission after the loop, which keeps the measuring out of the
    // times.
    const long long pico = bench::pico_de([&] { benchmark::DoNotOptimize(g.montar()); });
    contadores(estado, linhas, pico);
    const std::vector<unsigned char> png(logo.begin(), logo.end());
    const long long piso =
        bench::pico_de([&] { benchmark::DoNotOptimize(bench::piso_certificado(linhas, png)); });
    // Signed, so an emission that peaks below the floor shows as negative. Peaks of 3,072,000 and
    // 1,024,000 bytes over 1000 rows give 2 KB per row.
    estado.counters["acima_do_piso_kb_por_linha"] = static_cast<double>(pico - piso) / 1024.0 / linhas;
}

void piso(benchmark::State& estado)
{
    const std::vector<unsigned char> logo = logo_bytes();
    const int linhas = static_cast<int>(estado.range(0));
    for (auto _ : estado)
        benchmark::DoNotOptimize(bench::piso_certificado(linhas, logo));
    const long long pico =
        bench::pico_de([&] { benchmark::DoNotOptimize(bench::piso_certificado(linhas, logo)); });
    contadores(estado, linhas, pico);
}

} // namespace

BENCHMARK(emissao)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
// Same sizes as emissao, so the two can be compared argument by argument.
BENCHMARK(piso)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
