// A whole emission from an install folder (config.json read, logo.png
// written, pages laid out) of a 16-row certificate, by its logo: the
// benchmark job's small one, a 2,400 x 800 px RGBA photograph-like logo of
// about 4 MB, the same at the 375 x 125 px the page embeds it, and a 16-bit
// 2,000 x 700 px one. The big ones run with the
// resampled-logo cache emptied before every emission (cold) and kept
// (warm). Counters: the PDF's size and the heap peak of one emission.

#include "entrada_certificado.h"
#include "memoria.h"

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "certificate/logo_reduzido.h"
#include "certificate/pdf/png.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

enum class Logo { pequeno, grande_reduzido, grande, grande_16_bits };
enum class Cache { fria, quente };

// Smooth colours with noise in the low bits: compresses like a photograph,
// not like a flat drawing.
QByteArray logo_grande(bool dezesseis_bits)
{
    const int largura = dezesseis_bits ? 2000 : 2400, altura = dezesseis_bits ? 700 : 800;
    QImage img(largura, altura, dezesseis_bits ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    std::uint32_t semente = 12345;
    const auto ruido = [&semente] {
        semente = semente * 1664525u + 1013904223u;
        return static_cast<int>(semente >> 28);
    };
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            const int r = (x * 200 / largura) + ruido(), g = (y * 200 / altura) + ruido(),
                      b = ((x + y) % 200) + ruido(), a = 255 - ((x * 3 + y) % 64) - ruido();
            if (dezesseis_bits)
                img.setPixelColor(x, y,
                                  QColor::fromRgba64(static_cast<quint16>(r * 257 + ruido()),
                                                     static_cast<quint16>(g * 257 + ruido()),
                                                     static_cast<quint16>(b * 257 + ruido()),
                                                     static_cast<quint16>(a * 257)));
            else
                img.setPixel(x, y, qRgba(r, g, b, a));
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return png;
}

QByteArray logo(Logo tipo)
{
    switch (tipo) {
    case Logo::pequeno:
        return bench::logo_png();
    case Logo::grande_reduzido:
        // The big one at the size the page embeds it: the same pixels
        // handed over small.
        return qpc::pdf::reduzir_png(logo_grande(false), 375, 125);
    case Logo::grande:
        return logo_grande(false);
    case Logo::grande_16_bits:
        return logo_grande(true);
    }
    return {};
}

void escrever_configuracoes(const QString& pasta, const QByteArray& png)
{
    qpc::ConfiguracoesCertificado c = qpc::configuracoes_padrao();
    for (const char* k : bench::secoes)
        c.valores[k] = 1;
    bench::preencher_emissor(c.valores);
    qpc::json textos = qpc::json::object();
    for (const QString& k : qpc::chaves_textos())
        textos[k.toStdString()] = bench::texto_padrao().toStdString();
    qpc::json objeto = qpc::json::object();
    objeto["img_base64"] = png.toBase64().toStdString();
    objeto["tk_vars"] = c.valores;
    objeto["tk_scrolled_txts"] = textos;
    qpc::gravar_atomico(pasta + qpc::ARQUIVO_CONFIGURACOES, qpc::serializar_configuracoes(objeto));
}

enum class Parte { emissao, paginas };

void emissao(benchmark::State& estado, Logo tipo, Cache cache, Parte parte)
{
    QTemporaryDir instalacao, pasta_cache;
    const QString pasta = instalacao.path() + "/";
    escrever_configuracoes(pasta, logo(tipo));
    qpc::definir_pasta_cache_logo(pasta_cache.path());
    qpc::FichaCalibracao ficha;
    bench::preencher_ficha(ficha);
    qpc::DadosTabela tabela;
    for (int i = 0; i < 16; ++i)
        tabela.linhas.push_back(qpc::ler_linha(bench::linha(i)));

    const auto esvaziar = [&] {
        if (cache == Cache::fria)
            QDir(pasta_cache.path()).removeRecursively();
    };
    // The whole emission, or only the pages from settings already read.
    const qpc::Gerar_certificado lido(ficha, tabela, qpc::ler_configuracoes_certificado(pasta, nullptr));
    const auto emitir = [&] {
        if (parte == Parte::paginas)
            return lido.montar();
        return qpc::Gerar_certificado(ficha, tabela, qpc::ler_configuracoes_certificado(pasta, nullptr))
            .montar();
    };
    esvaziar();
    const QByteArray pdf = emitir();
    for (auto _ : estado) {
        estado.PauseTiming();
        esvaziar();
        estado.ResumeTiming();
        benchmark::DoNotOptimize(emitir());
    }
    esvaziar();
    const long long pico = bench::pico_de([&] { benchmark::DoNotOptimize(emitir()); });
    estado.counters["logo_kb"] = static_cast<double>(logo(tipo).size()) / 1024.0;
    estado.counters["pdf_kb"] = static_cast<double>(pdf.size()) / 1024.0;
    estado.counters["memoria_kb"] = static_cast<double>(pico) / 1024.0;
    qpc::definir_pasta_cache_logo(QString());
}

} // namespace

#define CASOS(nome, parte)                                                                                   \
    BENCHMARK_CAPTURE(emissao, nome##_logo_pequeno, Logo::pequeno, Cache::quente, parte)                     \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(emissao, nome##_logo_grande_ja_pequeno, Logo::grande_reduzido, Cache::quente, parte)   \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(emissao, nome##_logo_grande_fria, Logo::grande, Cache::fria, parte)                    \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(emissao, nome##_logo_grande_quente, Logo::grande, Cache::quente, parte)                \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(emissao, nome##_logo_16_bits_fria, Logo::grande_16_bits, Cache::fria, parte)           \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(emissao, nome##_logo_16_bits_quente, Logo::grande_16_bits, Cache::quente, parte)       \
        ->Unit(benchmark::kMillisecond)

CASOS(inteira, Parte::emissao);
CASOS(paginas, Parte::paginas);

BENCHMARK_MAIN();
