// The main window's download over the real Qt SerialPort stack, against the
// simulator served on a pseudo-terminal at the line's pace.

#include "app/principal.h"
#include "app/principal_ux.h"
#include "instrument/link_serial_qt.h"
#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/servidor_pty.h"
#include "instrument/simulador/simulador_qpc80.h"
#include "support/dialogos_roteirizados.h"
#include "support/portas_roteirizadas.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace qpc;

// Each case builds its own simulator, terminal and window, picks the memory in the menu as a user
// would, and waits for the download to end before it looks at the form and the table.
TEST(ProgramaPty, DownloadsAMemoryThroughTheRealSerialLink)
{
    struct Caso {
        const char* nome;
        int checksum_errado;
        std::vector<Resposta> respostas;
        // Requests the simulator must have received for MEM1 by the end.
        int pedidos;
    };
    // In the second case the three wrong checksums use up the three attempts of one download and a
    // box asks whether to go on; the "sim" starts another, whose first request is answered well: 3
    // + 1 = 4.
    const Caso casos[] = {
        {"resposta boa", 0, {}, 1},
        {"checksum três vezes, sim", 3, {Resposta::sim}, 4},
    };
    for (const Caso& c : casos) {
        CenarioSimulado cenario =
            ler_cenario_arquivo(QString(QPC80_EXEMPLOS) + "/simulador_transmissor_psi.json");
        cenario.memorias[0]->falhas.checksum_errado = c.checksum_errado;
        auto sim = std::make_shared<SimuladorQPC80>(cenario);
        // The terminal has a name the system does not list as a calibrator's port, so portas below
        // presents it to the window as one.
        ServidorPty servidor(sim, true);
        auto portas = std::make_shared<teste::PortasRoteirizadas>();
        portas->definir({teste::porta_de_calibrador(servidor.caminho())});
        teste::DialogosRoteirizados dialogos;
        dialogos.respostas.assign(c.respostas.begin(), c.respostas.end());

        // Declared after the server, the ports and the dialogs, so it is destroyed before them.
        QWidget root;
        auto* ux = new Principal_ux(&root, aplicar_tema(), std::nullopt,
                                    {portas, [] { return std::make_unique<LinkSerialQt>(); }});
        ux->ficha().definir("nome_cliente", "Cliente A");
        // The port is found while the event loop runs; choosing a memory before that would leave
        // the download without a port.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ux->principal().porta().has_value(); })) << c.nome;
        ux->menu_memorias()->actions().at(0)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ux->principal().em_descarga(); }, 20000)) << c.nome;

        // As many boxes as scripted answers: no answer was left over and no other box came up.
        EXPECT_EQ(dialogos.caixas.size(), c.respostas.size()) << c.nome;
        EXPECT_EQ(sim->pedidos("MEM1"), c.pedidos) << c.nome;
        EXPECT_EQ(ux->ficha().valor("unidade"), "psi") << c.nome;
        EXPECT_EQ(ux->ficha().valor("tipo_inst_calibrado"), "Transmissor de pressão") << c.nome;
        EXPECT_EQ(ux->ficha().valor("20ma"), "20.0") << c.nome;
        // The download fills its own fields and must leave what the user typed before it.
        EXPECT_EQ(ux->ficha().valor("nome_cliente"), "Cliente A") << c.nome;
        ASSERT_EQ(ux->resultados().numero_linhas(), 9) << c.nome;
        // The third column is the error, 50.07 - 50.00 = 0.07; the last stays empty because the
        // download brings no uncertainty.
        EXPECT_EQ(ux->resultados().textos_linha(2), QStringList({"50.00", "50.07", "0.07", ""})) << c.nome;
        EXPECT_EQ(ux->resultados().textos_linha(8), QStringList({"0.00", "0.01", "0.01", ""})) << c.nome;
    }
}
