// The driver and the download over the real Qt SerialPort stack, against the
// simulator served on a pseudo-terminal.

#include "core/windows_sem_macros.h"
#include "instrument/descarga.h"
#include "instrument/falhas_qpc80.h"
#include "instrument/link_serial_qt.h"
#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/servidor_pty.h"
#include "instrument/simulador/simulador_qpc80.h"
#include "support/simulador_qthread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

using namespace qpc;

namespace {

struct Linha {
    std::shared_ptr<SimuladorQPC80> sim;
    ServidorPty servidor;
    std::ostringstream despejo;

    Linha(const FalhasSimuladas& falhas, bool ritmo)
        : sim(std::make_shared<SimuladorQPC80>(cenario(falhas))), servidor(sim, ritmo)
    {
    }
    // MEM1 with `falhas`; MEM2 the same calibration under another tag, answering well.
    static CenarioSimulado cenario(const FalhasSimuladas& falhas)
    {
        CenarioSimulado c = ler_cenario_arquivo(QString(QPC80_EXEMPLOS) + "/simulador_transmissor_psi.json");
        c.memorias[1] = c.memorias[0];
        c.memorias[1]->tag_procedimento = "OUTRA-MEM2";
        c.memorias[0]->falhas = falhas;
        return c;
    }
    DadosQPC80 descarregar(const QString& memoria = "MEM1")
    {
        return teste::em_qthread([&] {
            return qpc::descarregar(
                {servidor.caminho(), memoria}, [] { return std::make_unique<LinkSerialQt>(); }, {}, despejo);
        });
    }
};

FalhasSimuladas checksum_errado(int n)
{
    FalhasSimuladas f;
    f.checksum_errado = n;
    return f;
}

bool sob_o_wine()
{
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// One download that must fail at once, on its first request: with no
// description for SemDadosRecebidos, or with a runtime_error containing it
// (%1 is the port).
void falha_na_primeira(const FalhasSimuladas& falhas, const char* descricao)
{
    Linha l(falhas, false);
    try {
        l.descarregar();
        ADD_FAILURE() << "sem falha";
    } catch (const SemDadosRecebidos&) {
        EXPECT_EQ(descricao, nullptr) << descricao;
    } catch (const std::runtime_error& e) {
        ASSERT_NE(descricao, nullptr) << e.what();
        const QString esperada = QString::fromUtf8(descricao).replace("%1", l.servidor.caminho());
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(esperada)) << e.what();
    }
    EXPECT_EQ(l.sim->pedidos("MEM1"), 1) << (descricao ? descricao : "silêncio");
}

} // namespace

TEST(LinhaPty, PacedAnswerArrivesWholeAndDecodes)
{
    Linha l({}, true);
    const DadosQPC80 d = l.descarregar();
    EXPECT_EQ(d.valor("unidade"), "psi");
    EXPECT_EQ(d.valor("20ma"), "20.0");
    EXPECT_EQ(d.pontos("pontos_padrao").mid(3, 7),
              QStringList({"75.00", "100.00", "75.00", "50.00", "25.00", "0.00", "OFF"}));
    EXPECT_EQ(d.pontos("pontos_teste").mid(3, 7),
              QStringList({"75.05", "100.09", "75.08", "50.06", "25.03", "0.01", "OFF"}));
    EXPECT_NE(l.despejo.str().find("pontos_teste: [0.02, 25.04, 50.07, 75.05,"), std::string::npos);
    EXPECT_EQ(l.sim->pedidos("MEM1"), 1);
}

TEST(LinhaPty, ChecksumErrorsAreRetriedUpToThreeAttempts)
{
    Linha duas(checksum_errado(2), false);
    EXPECT_EQ(duas.descarregar().pontos("pontos_teste").value(2), "50.07");
    EXPECT_EQ(duas.sim->pedidos("MEM1"), 3);

    Linha tres(checksum_errado(3), false);
    EXPECT_THROW(tres.descarregar(), ErroChecksum);
    EXPECT_EQ(tres.sim->pedidos("MEM1"), 3);
}

TEST(LinhaPty, SilenceAndShortAnswerEndTheDownloadAtOnce)
{
    FalhasSimuladas silencio;
    silencio.silencio = true;
    FalhasSimuladas curta;
    curta.resposta_curta = 120;
    falha_na_primeira(silencio, nullptr);
    falha_na_primeira(curta, "Resposta incompleta: pontos_padrao, ponto 15");
}

TEST(LinhaPty, ADroppedLineEndsTheDownloadAtOnceAsALostConnection)
{
    // When the terminal behind a COM port hangs up, every call Wine makes on
    // it fails, and Wine keeps polling instead of ending the pending wait
    // with an error: the read just times out with nothing.
    if (sob_o_wine())
        GTEST_SKIP() << "o Wine não encerra com erro a espera numa porta cujo terminal caiu";
    FalhasSimuladas queda;
    queda.fechar_linha = 95;
    falha_na_primeira(queda, "A conexão com a porta %1");
}

TEST(LinhaPty, BytesLeftOverFromAnEarlierAttemptNeverStartTheNextAnswer)
{
    // The answer stops after byte 100 for longer than the read timeout: the
    // first attempt gets a cut frame, and its rest must not lead the retry's
    // (a rotated frame passes the checksum and fails to decode).
    FalhasSimuladas pausa_no_meio;
    pausa_no_meio.pausa = PausaSimulada{100, 1500, 1};
    Linha meio(pausa_no_meio, false);
    const DadosQPC80 d = meio.descarregar();
    EXPECT_EQ(d.valor("n_serie_ger"), "QPC8001234");
    EXPECT_EQ(d.pontos("pontos_teste").value(2), "50.07");
    EXPECT_EQ(meio.sim->pedidos("MEM1"), 2);

    // Silent past the timeout, then the whole answer: it waits on the line
    // for whoever opens the port next, which asks for another memory.
    FalhasSimuladas pausa_antes;
    pausa_antes.pausa = PausaSimulada{0, 1200, 1};
    Linha antes(pausa_antes, false);
    EXPECT_THROW(antes.descarregar(), SemDadosRecebidos);
    for (int i = 0; i < 300 && antes.servidor.enviados() < 191; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(antes.servidor.enviados(), 191);
    EXPECT_EQ(antes.descarregar("MEM2").valor("tag_procedimento"), "OUTRA-MEM2    ");
}

TEST(LinhaPty, APortOpenElsewhereIsRefused)
{
    // Windows opens a COM port for one program only; Wine lets a second
    // open of the same port through.
    if (sob_o_wine())
        GTEST_SKIP() << "o Wine não recusa uma segunda abertura da mesma porta COM";
    Linha l({}, false);
    teste::em_qthread([&] {
        LinkSerialQt primeiro;
        primeiro.abrir(l.servidor.caminho());
        LinkSerialQt segundo;
        try {
            segundo.abrir(l.servidor.caminho());
            ADD_FAILURE() << "opened twice";
        } catch (const std::runtime_error& e) {
            // The lock file's owner may be alive or gone: either way it is not
            // ours to remove, and the user is told to wait.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "A porta " + l.servidor.caminho() +
                          " está bloqueada por outro programa ou por uma queda anterior do programa. "
                          "Tente de novo em instantes.");
        }
        primeiro.fechar();
        segundo.abrir(l.servidor.caminho());
    });
}
