#include "app/argumentos.h"
#include "app/descarga_meios.h"
#include "app/descarga_trabalho.h"
#include "app/opener.h"
#include "core/console.h"
#include "core/dialogos.h"
#include "widgets/dialogos_qt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    qpc::usar_console_do_pai();
    QApplication app(argc, argv);
    // Qt's own texts (standard buttons, file dialogs) in Portuguese: from the
    // translations folder beside the program on Windows, Qt's elsewhere.
    QTranslator traducao_qt;
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    if (traducao_qt.load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QApplication::applicationDirPath() + QStringLiteral("/translations")) ||
        traducao_qt.load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducao_qt);
    qpc::DialogosQt dialogos;
    qpc::definir_dialogos(&dialogos);

    const qpc::ArgumentosLinha argumentos = qpc::interpretar_argumentos(QApplication::arguments().mid(1));
    // --simulador[=cenario.json]: a calibrator served in-process instead of the serial ports.
    qpc::MeiosInstrumento meios;
    try {
        const auto simulador = argumentos.opcao(QStringLiteral("simulador"));
        meios = simulador ? qpc::meios_simulados(*simulador) : qpc::meios_reais();
    } catch (const std::exception& e) {
        dialogos.erro(nullptr, QStringLiteral("Simulador"), QString::fromUtf8(e.what()));
        return 1;
    }
    int codigo = 0;
    {
        qpc::Opener opener(argumentos.caminho, std::move(meios));
        if (const auto memoria = argumentos.opcao(QStringLiteral("descarregar"));
            memoria && !memoria->isEmpty())
            opener.descarregar(*memoria);
        if (const auto captura = argumentos.opcao(QStringLiteral("captura")); captura && !captura->isEmpty())
            opener.capturar(*captura);
        codigo = opener.start();
    }
    qpc::definir_dialogos(nullptr);
    // A download the closed window left running is neither waited for nor
    // left to see the toolkit torn down under it: the process ends here.
    if (qpc::TrabalhoDescarga::em_andamento() > 0) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}
