// Opens the report settings dialog over a copy of the given settings file and
// the About dialog, lets both settle, and writes one picture of each:
// configuracoes-relatorio.png and sobre.png in the output folder.

#include "certificate_ux/conf_relatorio_ux.h"
#include "widgets/sobre_ux.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: capturar-dialogos PASTA_SAIDA CONFIG_JSON\n");
        return 2;
    }
    const QDir saida(args[1]);
    QTemporaryDir instalacao;
    if (!instalacao.isValid() || !QFile::copy(args[2], instalacao.filePath("config.json"))) {
        std::fprintf(stderr, "capturar-dialogos: não foi possível copiar %s\n", qPrintable(args[2]));
        return 1;
    }
    qpc::aplicar_tema();

    QWidget principal;
    principal.resize(400, 300);
    principal.show();

    int codigo = 0;
    const auto capturar = [&](QWidget* janela, const QString& nome) {
        if (!janela->grab().save(saida.filePath(nome), "PNG")) {
            std::fprintf(stderr, "capturar-dialogos: não foi possível gravar %s\n", qPrintable(nome));
            codigo = 1;
        }
        janela->close();
    };
    // After the dialogs' own 200 ms and 500 ms steps.
    QPointer<qpc::Relatorio_ux> configuracoes = new qpc::Relatorio_ux(&principal, instalacao.path() + "/");
    QTimer::singleShot(800, [&] {
        capturar(configuracoes, "configuracoes-relatorio.png");
        QPointer<qpc::Sobre_ux> sobre = new qpc::Sobre_ux(&principal, [](const QUrl&) { return true; });
        QTimer::singleShot(800, [&, sobre] {
            capturar(sobre, "sobre.png");
            app.quit();
        });
    });
    app.exec();
    return codigo;
}
