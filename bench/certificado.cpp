// Emission time of a certificate with every section and a logo, by the size
// of the results table; the time per row should stay flat.

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "core/registro.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

qpc::ConfiguracoesCertificado configuracoes(const QString& logo)
{
    qpc::ConfiguracoesCertificado c = qpc::configuracoes_padrao();
    for (const char* k :
         {"chk_inctz",     "chk_cli",       "chk_solicitante", "chk_tag",     "chk_tipo",    "chk_unidade",
          "chk_low",       "chk_high",      "chk_fab",         "chk_mod",     "chk_num_ser", "chk_num_ident",
          "chk_faixa_ind", "chk_res",       "chk_proc",        "chk_resul_1", "chk_resul_2", "chk_notas",
          "chk_pad",       "chk_inctz_txt", "chk_4ma",         "chk_20ma"})
        c.valores[k] = 1;
    c.valores["nome_emissor"] = "Laboratório de Pressão";
    c.valores["end_emissor"] = "Rua das Flores, 100 - São Paulo - SP";
    c.valores["info1"] = "Telefone (11) 5555-0000";
    c.valores["info2"] = "contato@laboratorio.example";
    QString texto;
    for (int i = 0; i < 8; ++i)
        texto += "A calibração foi feita por comparação com o padrão, em <b>pontos crescentes</b> da faixa. ";
    for (auto& [chave, t] : c.textos)
        t = texto;
    qpc::LogoCertificado l;
    l.caminho = logo;
    l.altura = 30;
    l.largura = 90;
    c.logo = l;
    return c;
}

void emissao(benchmark::State& estado)
{
    QTemporaryDir dir;
    QImage img(300, 100, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setBrush(Qt::darkBlue);
        p.drawEllipse(5, 5, 290, 90);
    }
    const QString logo = dir.path() + "/logo.png";
    img.save(logo);

    qpc::RegistroCalibracao r;
    for (const QString& k : qpc::RegistroCalibracao::chaves())
        r.definir(k, "valor 1.5");
    r.definir("tipo_inst_calibrado", "Manômetro de pressão");
    r.definir("unidade", "bar");
    qpc::DadosTabela t;
    t.colunas = {"Padrão", "Teste", "Erro", "Incerteza"};
    const int linhas = static_cast<int>(estado.range(0));
    for (int i = 0; i < linhas; ++i)
        t.linhas.push_back(qpc::ler_linha(
            {QString::number(i * 100), QString::number(i * 100.003, 'f', 3), "0.003", "0.05"}));
    qpc::Gerar_certificado g(r, t, configuracoes(logo));
    const QString saida = dir.path() + "/certificado.pdf";
    for (auto _ : estado)
        g.gravar(saida);

    estado.counters["linhas"] = linhas;
    estado.counters["tempo_por_linha"] = benchmark::Counter(
        linhas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
#ifndef _WIN32
    // Peak of the whole process so far: the runs go from small to large.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["pico_memoria_kb"] = static_cast<double>(uso.ru_maxrss);
#endif
}

} // namespace

BENCHMARK(emissao)->Arg(16)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
