/*
 * Runs the real download code against a simulated calibrator, so decoding, retries and failures
 * are tested with no device attached. A scenario describes the memories and their faults; the
 * simulator answers from it and counts the requests for each memory; links made by a factory carry
 * the bytes between it and the download. The links of one bench share one simulator, which is why
 * request counts and the port's busy state can be checked after a download has ended. Other tests
 * feed raw request bytes to the simulator, parse faulty scenario texts, and go through the driver
 * from port choice to finished rows.
 */
#include "core/linhas_resultado.h"
#include "core/numeros.h"
#include "instrument/descarga.h"
#include "instrument/driver_calibrador.h"
#include "instrument/falhas_qpc80.h"
#include "instrument/protocolo_qpc80.h"
#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/link_serial_simulado.h"
#include "instrument/simulador/listagem_portas_simulada.h"
#include "instrument/simulador/simulador_qpc80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace qpc;

namespace {

// The second point has no standard reading, so both kinds of value occur: numbers and an absent
// one. Tests recognise this memory by 1003, its first test reading.
MemoriaSimulada memoria_mbar()
{
    MemoriaSimulada m;
    m.n_serie_ger = "QPC8001234";
    m.validade_certificado = "15082026";
    m.pontos = {{1000.0, 1003.0}, {std::nullopt, 2000.0}};
    return m;
}

// One simulator with everything a download needs around it. Build a new one for each case, since
// the request counts stay with the simulator from one download to the next.
struct Bancada {
    std::shared_ptr<SimuladorQPC80> sim;
    std::ostringstream despejo;

    explicit Bancada(CenarioSimulado c) : sim(std::make_shared<SimuladorQPC80>(std::move(c))) {}

    FabricaLink fabrica()
    {
        // No timeout to wait out: the simulator knows nothing more is coming.
        return [s = sim] { return std::make_unique<LinkSerialSimulado>(s, false, 0); };
    }
    DadosQPC80 descarregar(const QString& mem, const PerguntaRepetir& repetir = {})
    {
        // The qualifier is needed: inside this struct the plain name finds the member, which hides
        // the free function.
        return qpc::descarregar({LinkSerialSimulado::porta_listada().nome, mem}, fabrica(), repetir, despejo);
    }
    bool porta_livre()
    {
        // Taking the port is the only way used here to learn whether it is free, so it is released
        // again before the answer is returned.
        const bool livre = sim->ocupar();
        sim->liberar();
        return livre;
    }
};

CenarioSimulado com_mem1(const MemoriaSimulada& m)
{
    CenarioSimulado c;
    // Slots count from zero while the names count from one: index 0 is MEM1 and index 2 is MEM3.
    c.memorias[0] = m;
    return c;
}

} // namespace

TEST(Simulador, ExampleScenariosDecodeToTheirEngineeringValues)
{
    struct Caso {
        const char* arquivo;
        const char* unidade;
        int casas;
        const char* tipo;
    };
    const Caso casos[] = {
        {"simulador_manometro_bar.json", "bar", 3, "Manômetro de pressão"},
        {"simulador_transmissor_psi.json", "psi", 2, "Transmissor de pressão"},
        {"simulador_pressostato_kpa.json", "kPa", 1, "Pressostato"},
    };
    for (const Caso& c : casos) {
        const CenarioSimulado cenario = ler_cenario_arquivo(QString(QPC80_EXEMPLOS) + "/" + c.arquivo);
        // The example must define MEM1, because the optional is dereferenced without a check.
        const MemoriaSimulada& m = *cenario.memorias[0];
        Bancada b(cenario);
        const DadosQPC80 d = b.descarregar("MEM1");
        EXPECT_EQ(d.valor("unidade"), c.unidade) << c.arquivo;
        EXPECT_EQ(d.valor("tipo_inst_calibrado"), QString::fromUtf8(c.tipo)) << c.arquivo;
        const QStringList padrao = d.pontos("pontos_padrao");
        const QStringList teste = d.pontos("pontos_teste");
        // These sizes are asserted, not just expected, because the loop below indexes both lists
        // up to 15.
        ASSERT_EQ(padrao.size(), 16);
        ASSERT_EQ(teste.size(), 16);
        for (int i = 0; i < 16; ++i) {
            // An example may list fewer than 16 points; the positions past its end must come back
            // as OFF, just like a value given as absent.
            const bool tem = i < static_cast<int>(m.pontos.size());
            const std::pair<ValorSimulado, QString> lados[] = {
                {tem ? m.pontos[i].first : std::nullopt, padrao[i]},
                {tem ? m.pontos[i].second : std::nullopt, teste[i]},
            };
            for (const auto& [esperado, texto] : lados) {
                if (!esperado) {
                    EXPECT_EQ(texto, "OFF") << c.arquivo << " ponto " << i + 1;
                    continue;
                }
                double lido = 0;
                ASSERT_TRUE(ler_decimal(texto, lido)) << texto.toStdString();
                // Counts the digits after the point: "12.345" has size 6 and its point at index 2,
                // so 6 - 2 - 1 gives 3, as expected for bar.
                EXPECT_EQ(texto.size() - texto.indexOf('.') - 1, c.casas) << texto.toStdString();
                // The text is rounded, so it may differ from the scenario by less than half a unit
                // of its last decimal: with 3 decimals the bound is 0.0005.
                EXPECT_LT(std::abs(lido - *esperado), 0.5 * std::pow(10.0, -c.casas)) << texto.toStdString();
            }
        }
    }
}

TEST(Simulador, FaultsReachTheDownloadAsTheRightFailure)
{
    enum class Fim { sucesso, checksum, sem_dados, falha };
    struct Caso {
        const char* nome;
        FalhasSimuladas falhas;
        Fim fim;
        int pedidos;
        const char* descricao;
    };
    // Starts from a memory without faults, so each case below names just the fault it is about.
    const auto f = [](auto ajuste) {
        FalhasSimuladas r;
        ajuste(r);
        return r;
    };
    // A download makes at most three requests. Two bad checksums are therefore survived and a
    // third ends it, while silence, a lost line and a 100-byte answer fail at the first request
    // with no retry. An answer of 190 bytes is still accepted. A pause past the deadline is
    // retried like a bad checksum.
    const Caso casos[] = {
        {"checksum duas vezes", f([](auto& r) { r.checksum_errado = 2; }), Fim::sucesso, 3, nullptr},
        {"checksum três vezes", f([](auto& r) { r.checksum_errado = 3; }), Fim::checksum, 3, nullptr},
        {"lixo uma vez", f([](auto& r) { r.lixo = 1; }), Fim::sucesso, 2, nullptr},
        {"lixo sempre", f([](auto& r) { r.lixo = 99; }), Fim::checksum, 3, nullptr},
        {"silêncio", f([](auto& r) { r.silencio = true; }), Fim::sem_dados, 1, nullptr},
        {"190 bytes", f([](auto& r) { r.resposta_curta = 190; }), Fim::sucesso, 1, nullptr},
        {"resposta curta", f([](auto& r) { r.resposta_curta = 100; }), Fim::falha, 1, "Resposta incompleta"},
        {"linha cai no meio", f([](auto& r) { r.fechar_linha = 95; }), Fim::falha, 1,
         "A conexão com a porta QPC80-SIMULADO foi perdida"},
        {"linha cai antes", f([](auto& r) { r.fechar_linha = 0; }), Fim::falha, 1,
         "A conexão com a porta QPC80-SIMULADO foi perdida"},
        {"pausa além do prazo", f([](auto& r) {
             // The last value sets how often the pause occurs: with 1 the second request succeeds,
             // with 9 the three requests run out.
             r.pausa = PausaSimulada{100, 5000, 1};
         }),
         Fim::sucesso, 2, nullptr},
        {"pausa além do prazo sempre", f([](auto& r) {
             r.pausa = PausaSimulada{100, 5000, 9};
         }),
         Fim::checksum, 3, nullptr},
    };
    for (const Caso& c : casos) {
        MemoriaSimulada m = memoria_mbar();
        m.falhas = c.falhas;
        Bancada b(com_mem1(m));
        Fim fim = Fim::sucesso;
        try {
            const DadosQPC80 d = b.descarregar("MEM1");
            // Reaching the end without an exception is not enough; the value must also be right
            // after the retries.
            EXPECT_EQ(d.pontos("pontos_teste").value(0), "1003") << c.nome;
        } catch (const ErroChecksum&) {
            fim = Fim::checksum;
        } catch (const SemDadosRecebidos&) {
            // Both specific types are caught ahead of std::runtime_error, so neither can be
            // counted as a general failure.
            fim = Fim::sem_dados;
        } catch (const std::runtime_error& e) {
            fim = Fim::falha;
            // A case that expects no general failure has no description; stopping here reports the
            // unexpected message and keeps a null pointer out of the search below.
            ASSERT_NE(c.descricao, nullptr) << c.nome << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.descricao), std::string::npos)
                << c.nome << ": " << e.what();
        }
        EXPECT_EQ(fim, c.fim) << c.nome;
        EXPECT_EQ(b.sim->pedidos("MEM1"), c.pedidos) << c.nome;
        // The port has to be released however the download ended, by return or by exception.
        EXPECT_TRUE(b.porta_livre()) << c.nome;
    }
}

TEST(Simulador, AfterThreeChecksumErrorsTheQuestionMayStartAFreshRound)
{
    CenarioSimulado c = com_mem1(memoria_mbar());
    // One more than a round of three can use up: the first round fails whole, and another round on
    // MEM1 would still meet a bad checksum.
    c.memorias[0]->falhas.checksum_errado = 4;
    c.memorias[1] = memoria_mbar();
    // MEM2 gets other values, so the 6 read below can have come from nowhere else.
    c.memorias[1]->pontos = {{5.0, 6.0}};

    Bancada nega(c);
    int perguntas = 0;
    EXPECT_THROW(nega.descarregar("MEM1",
                                  [&]() -> std::optional<AlvoDescarga> {
                                      ++perguntas;
                                      // An empty answer means no new round, and the checksum error
                                      // then reaches the caller.
                                      return std::nullopt;
                                  }),
                 ErroChecksum);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(nega.sim->pedidos("MEM1"), 3);

    // The answer names the port and memory anew: here the user moved to MEM2.
    Bancada aceita(c);
    perguntas = 0;
    const DadosQPC80 d = aceita.descarregar("MEM1", [&]() -> std::optional<AlvoDescarga> {
        ++perguntas;
        return AlvoDescarga{LinkSerialSimulado::porta_listada().nome, "MEM2"};
    });
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(d.valor("memoria"), "MEM2");
    EXPECT_EQ(d.pontos("pontos_teste").value(0), "6");
    // MEM1 stays at three requests: the new round went straight to the memory named in the answer.
    EXPECT_EQ(aceita.sim->pedidos("MEM1"), 3);
    EXPECT_EQ(aceita.sim->pedidos("MEM2"), 1);
}

TEST(Simulador, PortMustExistAndOpenOnlyOnce)
{
    Bancada b(com_mem1(memoria_mbar()));
    try {
        // Calls the free function directly, because the bench's own method fills in the simulated
        // port's name.
        descarregar({"COM9", "MEM1"}, b.fabrica(), {}, b.despejo);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível abrir a porta COM9"), std::string::npos)
            << e.what();
    }
    // A second link on the same simulator holds the port, as another program would, until it is
    // closed below.
    LinkSerialSimulado aberto(b.sim);
    aberto.abrir(LinkSerialSimulado::porta_listada().nome);
    try {
        b.descarregar("MEM1");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("em uso"), std::string::npos) << e.what();
    }
    aberto.fechar();
    // Shows that the refused attempt did no lasting harm: once the holder closes, the same bench
    // downloads normally.
    EXPECT_EQ(b.descarregar("MEM1").valor("memoria"), "MEM1");
}

TEST(Simulador, SimulatedListingShowsTheCalibratorAfterTheRealPorts)
{
    struct Reais : ListagemPortas {
        std::vector<PortaListada> listar() const override
        {
            // This port would pass as a calibrator by itself, which gives the order of the merged
            // list something to decide.
            return {{"COM3", identificacao_hw(true, 0x1A2B, 0x6001, "QPC80-SN0042"), "QPC80-SN0042"}};
        }
    };
    const QString simulada = LinkSerialSimulado::porta_listada().nome;
    EXPECT_EQ(porta_calibrador(ListagemPortasSimulada().listar()), simulada);
    const std::vector<PortaListada> portas = ListagemPortasSimulada(std::make_unique<Reais>()).listar();
    ASSERT_EQ(portas.size(), 2u);
    EXPECT_EQ(portas[0].nome, "COM3");
    // The last matching port wins, so the simulated one has to be appended after the real ones;
    // placed first, it would lose to COM3.
    EXPECT_EQ(porta_calibrador(portas), simulada);
}

TEST(Simulador, RequestsAreFoundAmidNoiseAndAcrossReads)
{
    CenarioSimulado c = com_mem1(memoria_mbar());
    c.memorias[2] = memoria_mbar();
    SimuladorQPC80 sim(c);
    // Noise, a request with a wrong XOR, then MEM3's request split over two reads.
    EXPECT_TRUE(sim.receber(QByteArray::fromHex("00FF02C30300")).empty());
    EXPECT_TRUE(sim.receber(QByteArray::fromHex("02C3")).empty());
    // Completes the request begun in the previous read, so the simulator has to keep unfinished
    // bytes between calls.
    const auto respostas = sim.receber(QByteArray::fromHex("03C2"));
    ASSERT_EQ(respostas.size(), 1u);
    EXPECT_EQ(respostas[0].bytes.size(), quadro_qpc80::tamanho_resposta);
    // The cast is needed where char is signed: there the byte C3 would read as a negative number
    // and never equal 0xC3.
    EXPECT_EQ(static_cast<quint8>(respostas[0].bytes[1]), 0xC3);
    // One, not two: the request with the wrong XOR was not counted.
    EXPECT_EQ(sim.pedidos("MEM3"), 1);
    // A memory the scenario leaves out hears the request and stays silent.
    EXPECT_TRUE(sim.receber(QByteArray::fromHex("02C203C3")).empty());
    EXPECT_EQ(sim.pedidos("MEM2"), 1);
}

TEST(Simulador, BadScenariosSayWhatIsWrong)
{
    // Each text has one mistake, paired with a part of the message it must cause. Some lie just
    // past a limit: the serial has 11 characters where 10 are allowed, and a short answer of 0 is
    // under the minimum of 1. The lower-case "off" is refused, as only "OFF" marks an absent
    // value.
    const std::pair<const char*, const char*> casos[] = {
        {"{", "JSON mal formado"},
        {"[]", "deve conter um objeto"},
        {R"({"memorias": {"MEM5": {}}})", "memória desconhecida: MEM5"},
        {R"({"memorias": {"MEM1": {"unidad": 2}}})", "chave desconhecida em MEM1: unidad"},
        {R"({"memorias": {"MEM1": {"n_serie_ger": "QPC80012345"}}})", "passa de 10 caracteres"},
        {R"({"memorias": {"MEM1": {"tag_procedimento": "Série"}}})", "não ASCII"},
        {R"({"memorias": {"MEM1": {"unidade": 300}}})", "inteiro de 0 a 255"},
        {R"({"memorias": {"MEM1": {"pontos": [[1, "off"]]}}})", "número ou \"OFF\""},
        {R"({"memorias": {"MEM1": {"pontos": [[1]]}}})", "par [padrão, teste]"},
        {R"({"memorias": {"MEM1": {"falhas": {"resposta_curta": 0}}}})", "inteiro de 1 a 191"},
        {R"({"memorias": {"MEM1": {"falhas": {"atraso": 1}}}})", "chave desconhecida em MEM1.falhas: atraso"},
        {R"({"memorias": {"MEM1": {"falhas": {"pausa": {"ms": -1}}}}})",
         "MEM1.falhas.pausa.ms deve ser um inteiro"},
        {R"({"memorias": {"MEM1": {"falhas": {"pausa": {"depois": 1}}}}})",
         "chave desconhecida em MEM1.falhas.pausa"},
    };
    for (const auto& [json, descricao] : casos) {
        try {
            ler_cenario(json);
            ADD_FAILURE() << json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(descricao), std::string::npos) << json << ": " << e.what();
        }
    }
}

TEST(Simulador, TheModelsDriverFindsItsPortOffersItsMemoriesAndFillsTheRecordAndTheRows)
{
    const std::shared_ptr<const DriverCalibrador> driver = drivers_calibrador().front();
    EXPECT_EQ(driver->modelo(), "QPC-80");
    QStringList comandos, rotulos;
    for (const MemoriaCalibrador& m : driver->memorias()) {
        comandos << m.comando;
        rotulos << m.rotulo;
    }
    EXPECT_EQ(comandos, (QStringList{"MEM1", "MEM2", "MEM3", "MEM4"}));
    EXPECT_EQ(rotulos, (QStringList{"Memória 1", "Memória 2", "Memória 3", "Memória 4"}));
    EXPECT_EQ(driver->porta(ListagemPortasSimulada().listar()), LinkSerialSimulado::porta_listada().nome);
    // With no ports the driver returns an empty optional, not an empty name.
    EXPECT_EQ(driver->porta({}), std::nullopt);

    // What it hands over is the decoded answer as the record and the rows take it.
    Bancada b(com_mem1(memoria_mbar()));
    const DescargaMemoria d =
        driver->descarregar({LinkSerialSimulado::porta_listada().nome, "MEM1"}, b.fabrica(), {}, b.despejo);
    EXPECT_EQ(d.valores, d.dados.valores_ficha());
    EXPECT_EQ(d.linhas, linhas_resultado(d.dados.pontos("pontos_padrao"), d.dados.pontos("pontos_teste")));
    ASSERT_FALSE(d.linhas.empty());
    // The third cell is the test value less the standard one: 1003 - 1000 = 3.
    EXPECT_EQ(d.linhas[0], (QStringList{"1000", "1003", "3", ""}));
}
