// Writes the benchmark job for the whole-process runs:
//   bench_gerar_entrada PASTA LINHAS
// PASTA/config.json (with the logo) and PASTA/calibracao.qpcx, for
// "qpc80-cli certificado PASTA/calibracao.qpcx --pasta-instalacao PASTA";
// PASTA/logo.png for the floor program.

#include "entrada_certificado.h"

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

    // More rows than a calibration file may hold, or a folder that cannot
    // be written, is said plainly.
    try {
        bench::escrever_trabalho(pasta, linhas);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
