/*
 * Starts the program, runs its window and returns the exit code. Console, application and dialogs
 * are set up first, then the arguments choose the instrument and what the Opener does. The Opener
 * lives in an inner block, so the window is gone before the dialogs are withdrawn.
 */
#include "app/argumentos.h"
#include "app/descarga_meios.h"
#include "app/descarga_trabalho.h"
#include "app/opener.h"
#include "app/traducoes.h"
#include "core/console.h"
#include "core/dialogos.h"
#include "core/instalacao_em_uso.h"
#include "registry/comando_banco.h"
#include "registry_ux/banco_dados_ux.h"
#include "widgets/dialogos_qt.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    qpc::usar_console_do_pai();
    QApplication app(argc, argv);
    qpc::marcar_instalacao_em_uso();
    qpc::instalar_traducoes_qt(app);
    qpc::DialogosQt dialogos;
    // Registered by address before anything below may need a box, and withdrawn before the object
    // dies.
    qpc::definir_dialogos(&dialogos);
    qpc::pedir_senha_pelas_caixas();
    qpc::aplicar_espera_banco_preferida();

    // The first argument is the program's own name.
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
        // The instrument's means are moved in and must not be used here afterwards.
        qpc::Opener opener(argumentos.caminho, std::move(meios));
        if (const auto memoria = argumentos.opcao(QStringLiteral("descarregar"));
            memoria && !memoria->isEmpty())
            opener.descarregar(*memoria);
        if (const auto captura = argumentos.opcao(QStringLiteral("captura")); captura && !captura->isEmpty())
            opener.capturar(*captura);
        codigo = opener.executar();
    }
    qpc::definir_dialogos(nullptr);
    // A download the closed window left running is neither waited for nor
    // left to see the toolkit torn down under it: the process ends here.
    if (qpc::TrabalhoDescarga::em_andamento() > 0) {
        // _Exit runs no destructors or exit handlers, so buffered output is flushed by hand first.
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}
