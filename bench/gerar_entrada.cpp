// Writes the benchmark job for the whole-process runs:
//   bench_gerar_entrada PASTA LINHAS
// PASTA/config.json (with the logo) and PASTA/calibracao.qpcx, for
// "qpc80-cli certificado PASTA/calibracao.qpcx --pasta-instalacao PASTA";
// PASTA/logo.png for the floor program.

#include "entrada_certificado.h"

#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Uso: %s PASTA LINHAS\n", argv[0]);
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]) + "/";
    const int linhas = QString(argv[2]).toInt();

    qpc::json vars = qpc::json::object();
    for (const qpc::ChaveConfiguracao& k : qpc::chaves_variaveis())
        vars[k.chave.toStdString()] = k.padrao;
    for (const char* s : bench::secoes)
        vars[s] = 1;
    bench::preencher_emissor(vars);
    vars["pasta"] = pasta.toStdString();
    qpc::json textos = qpc::json::object();
    for (const QString& k : qpc::chaves_textos())
        textos[k.toStdString()] = bench::texto_padrao().toStdString();
    const QByteArray logo = bench::logo_png();
    const qpc::json config = {
        {"img_base64", logo.toBase64().toStdString()}, {"tk_vars", vars}, {"tk_scrolled_txts", textos}};
    qpc::Matriz matriz;
    for (int i = 0; i < linhas; ++i)
        matriz.push_back(qpc::ler_linha(bench::linha(i)));
    qpc::FichaCalibracao ficha;
    bench::preencher_ficha(ficha);
    // More rows than a calibration file may hold, or a folder that cannot
    // be written, is said plainly.
    try {
        qpc::gravar_atomico(pasta + "config.json", qpc::serializar_configuracoes(config));
        qpc::gravar_atomico(pasta + "logo.png", logo);
        qpc::gravar_atomico(pasta + "calibracao.qpcx", qpc::gerar_arquivo_calibracao(ficha, matriz));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
