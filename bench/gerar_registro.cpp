// Writes a certificate register for whole-process runs of "qpc80-cli
// registro" (time and peak memory):
//   bench_gerar_registro PASTA CERTIFICADOS
// PASTA/QPC80.db, for "qpc80-cli registro --pasta-instalacao PASTA".

#include "registro_grande.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Uso: %s PASTA CERTIFICADOS\n", argv[0]);
        return 2;
    }
    const QString pasta = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    if (QFile::exists(pasta + "QPC80.db")) {
        std::fprintf(stderr, "%sQPC80.db já existe\n", qPrintable(pasta));
        return 1;
    }
    try {
        bench::preencher_registro(pasta, QString(argv[2]).toInt());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
