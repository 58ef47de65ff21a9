// The port watch and the download in the main window, against the simulated
// calibrator in-process.

#include "app/descarga_trabalho.h"
#include "app/opener.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "instrument/simulador/link_serial_simulado.h"
#include "instrument/simulador/simulador_qpc80.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"
#include "support/portas_roteirizadas.h"
#include "widgets/glifos.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

using namespace qpc;

namespace {

// A manometer in mbar (divisor 1) with a pair OFF on one side, one OFF on
// both sides, and the rest of the 16 missing.
MemoriaSimulada memoria_mbar()
{
    MemoriaSimulada m;
    m.n_serie_ger = "QPC8001234";
    m.certificado_gerador = "CAL04521";
    m.validade_certificado = "15082026";
    m.tag_procedimento = "PC-MAN-001";
    // The calibrator sends codes; REGISTRO_MBAR holds the words they must turn into, here
    // "Manômetro de pressão", "mbar" and, for contact 2, "Normalmente fechado".
    m.tipo_inst_calibrado = 1;
    m.unidade = 1;
    m.contato_pressostato = 2;
    m.pressao_low = 0.0;
    m.pressao_high = 2000.0;
    m.ma4 = 4.0;
    m.ma20 = 20.0;
    // An absent value stands for OFF. Four pairs are given, so twelve of the 16 are missing;
    // neither those nor the pair OFF on both sides may become a row.
    m.pontos = {
        {1000.0, 1003.0}, {std::nullopt, 2000.0}, {std::nullopt, std::nullopt}, {2000.0, std::nullopt}};
    return m;
}

// The fourteen keys a download of memoria_mbar() writes, in the form the sheet shows: the date
// 15082026 gains its slashes and the pressures carry no decimals, as ponto_decimal is 0. Tests lay
// this over a snapshot of the sheet, so a key outside the list must keep its value.
const std::map<QString, QString> REGISTRO_MBAR = {
    {"memoria", "MEM1"},
    {"modelo_gerador", "QPC-80"},
    {"n_serie_ger", "QPC8001234"},
    {"certificado_gerador", "CAL04521"},
    {"validate_certificado", "15/08/2026"},
    {"tag_procedimento", "PC-MAN-001    "}, // the calibrator pads it with blanks
    {"tipo_inst_calibrado", "Manômetro de pressão"},
    {"unidade", "mbar"},
    {"ponto_decimal", "0"},
    {"contato_pressostato", "Normalmente fechado"},
    {"pressao_low", "0"},
    {"pressao_high", "2000"},
    {"4ma", "4.0"},
    {"20ma", "20.0"},
};

// The rows expected from the same memory, in its order. Erro is the second value less the first,
// 1003 - 1000 = 3, or OFF when either side is OFF. Incerteza stays empty, since the calibrator
// sends none.
const std::vector<QStringList> LINHAS_MBAR = {
    {"1000", "1003", "3", ""},
    {"OFF", "2000", "OFF", ""},
    {"2000", "OFF", "OFF", ""},
};

// MEM1 as above with the given faults; MEM2 has every value OFF.
CenarioSimulado cenario(const FalhasSimuladas& falhas = {})
{
    CenarioSimulado c;
    c.memorias[0] = memoria_mbar();
    // The faults are set through the optional memory, so it must be filled on the line before.
    c.memorias[0]->falhas = falhas;
    MemoriaSimulada vazia;
    vazia.validade_certificado = "01012030";
    c.memorias[1] = vazia;
    return c;
}

// What the download's links reach: the simulator, and a hold that stops the
// worker before it makes its n-th link until the test lets it go. It
// outlives the window, as the worker may.
struct Bancada {
    // The factory reads this pointer when it makes a link, so a test can put in another simulator,
    // with its request count back at zero, before it starts the next download.
    std::shared_ptr<SimuladorQPC80> sim = std::make_shared<SimuladorQPC80>(cenario());
    // Atomic because the worker counts up while the test reads; sim and reter_link are plain and
    // are set before the download that reads them starts.
    std::atomic<int> links{0};
    int reter_link = 0; // 0: none held
    // A handshake between two threads: the worker releases retido on arriving at the held link,
    // then waits on soltar until the test lets it go.
    QSemaphore retido, soltar;

    static FabricaLink fabrica(std::shared_ptr<Bancada> b)
    {
        // The shared pointer is captured by value, so the bench lives as long as a copy of the
        // factory does, even after the test has dropped its own.
        return [b] {
            // The count goes up before it is compared, so the first link is number 1 and a
            // reter_link of 0 matches none.
            if (++b->links == b->reter_link) {
                b->retido.release();
                b->soltar.acquire();
            }
            // A short timeout: silence is told apart at once.
            return std::make_unique<LinkSerialSimulado>(b->sim, false, 50);
        };
    }
    // This blocks the test's thread without handling events, for five seconds at most; the worker
    // gets to its link without needing the window's event loop.
    void esperar_retencao() { ASSERT_TRUE(retido.tryAcquire(1, 5000)) << "o trabalho não chegou ao link"; }
};

bool sem_trabalhos()
{
    // qWaitFor handles events between its checks, so what a worker posts to the window is still
    // delivered. The result is false if one is still running at the time limit.
    return QTest::qWaitFor([] { return TrabalhoDescarga::em_andamento() == 0; });
}

// A main window wired to scripted ports and to the bench. The watch reads portas and sets the
// port, escolher() picks a memory and so starts the worker, the worker gets its links from
// bancada, and the result lands in the sheet and the table, which valores() and linhas() copy for
// comparison.
class Descarga : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port has to be listed before the window is built, because building it starts the
        // first listing.
        portas->definir({LinkSerialSimulado::porta_listada()});
        root = std::make_unique<QWidget>();
        ux = new Principal_ux(root.get(), aplicar_tema(), std::nullopt, {portas, Bancada::fabrica(bancada)});
        root->show();
        root->activateWindow();
        // Shortcuts and keyboard focus work only in an active window, and tests below send keys to
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        // The first listing runs on its own thread; its result comes soon after.
        ASSERT_TRUE(QTest::qWaitFor([this] { return principal().porta().has_value(); }));
    }
    void TearDown() override
    {
        // Lets go a worker still held when a test stopped early; otherwise it would wait for ever.
        // The surplus does no harm, as each test has its own bench.
        bancada->soltar.release(100);
        // The wait comes while the window still exists, since members are destroyed after
        // TearDown, and it keeps a worker from running on into the next test.
        EXPECT_TRUE(sem_trabalhos());
    }

    Principal& principal() { return ux->principal(); }
    FichaCalibracao& ficha() { return ux->ficha(); }

    // Memories count from 1, actions from 0. The action is triggered directly, so a pick gets
    // through even while the button that carries the menu is disabled.
    void escolher(int memoria) { ux->menu_memorias()->actions().at(memoria - 1)->trigger(); }
    void descarregar(int memoria)
    {
        escolher(memoria);
        // The pick marks the download as running before it returns, so this wait cannot pass
        // before the work has begun.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !principal().em_descarga(); }));
    }

    std::map<QString, QString> valores() const
    {
        // Every key is copied, so a comparison also catches one that should have been left alone.
        std::map<QString, QString> r;
        for (const QString& chave : FichaCalibracao::chaves())
            r[chave] = ux->ficha().valor(chave);
        return r;
    }
    std::vector<QStringList> linhas() const
    {
        std::vector<QStringList> r;
        for (int i = 0; i < ux->resultados().numero_linhas(); ++i)
            r.push_back(ux->resultados().textos_linha(i));
        return r;
    }

    // The fields carry their sheet key as object name.
    QLineEdit* campo(const QString& chave) const { return root->findChild<QLineEdit*>(chave); }
    QPushButton* botao(const QString& dica) const
    {
        // The tooltip must match in full, with the shortcut in brackets.
        for (QPushButton* b : root->findChildren<QPushButton*>())
            if (b->toolTip() == dica)
                return b;
        return nullptr;
    }
    // The window as a download leaves it: every widget usable again, the
    // file name still read-only, the cursor back.
    void janela_livre() const
    {
        EXPECT_FALSE(ux->principal().em_descarga());
        for (QWidget* w :
             std::initializer_list<QWidget*>{campo("n_certificado"), campo("nome_cliente"),
                                             ux->caixa_nome_arquivo(), ux->tabela(), ux->botao_opcoes()})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(ux->caixa_nome_arquivo()->isReadOnly());
        EXPECT_FALSE(campo("nome_cliente")->isReadOnly());
        // Null means that each override cursor set was also restored; one left over would keep the
        // wait cursor on the whole application.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    teste::DialogosRoteirizados dialogos;
    std::shared_ptr<teste::PortasRoteirizadas> portas = std::make_shared<teste::PortasRoteirizadas>();
    // Shared with the factory, and through it with a worker that may still be running when the
    // fixture lets go.
    std::shared_ptr<Bancada> bancada = std::make_shared<Bancada>();
    std::unique_ptr<QWidget> root;
    Principal_ux* ux = nullptr;
};

using teste::digitar;

const QString SEM_INSTRUMENTO = "Verifique se o instrumento está ligado e inicializado";
const QString PERGUNTA_CHECKSUM = "Erro de checksum\nTentar novamente?";

} // namespace

// The candidate rule has its own table; here, what each verdict shows.
TEST_F(Descarga, PortWatchTakesTheLastCandidateAndNeedsItsPrefix)
{
    const PortaListada calibrador = teste::porta_de_calibrador("/dev/ttyUSB0");
    const PortaListada alheia{"/dev/ttyS0", "", ""};
    const PortaListada outro_6001{"/dev/ttyUSB1", identificacao_hw(true, 0x0403, 0x6001, "A12345"), "A12345"};
    struct Caso {
        const char* nome;
        std::vector<PortaListada> lista;
        std::optional<QString> porta;
    };
    // In the second case the foreign port, with no hardware identification, is no candidate, so
    // the calibrator before it is taken. In the third the last candidate is /dev/ttyUSB1; it lacks
    // the prefix, and the watch reports no port instead of going back to /dev/ttyUSB0.
    const Caso casos[] = {
        {"nenhuma porta", {}, std::nullopt},
        {"calibrador antes de uma alheia", {calibrador, alheia}, "/dev/ttyUSB0"},
        {"outro 6001 depois, sem o prefixo", {calibrador, outro_6001}, std::nullopt},
    };
    for (const Caso& c : casos) {
        portas->definir(c.lista);
        // Fatal, because without a finished watch the checks below would look at the result of the
        // case before.
        ASSERT_TRUE(teste::verificar_conexao(principal()));
        EXPECT_EQ(principal().porta(), c.porta) << c.nome;
        EXPECT_EQ(ux->botao_descarregar()->isEnabled(), c.porta.has_value()) << c.nome;
        EXPECT_EQ(ux->rotulo_conexao()->text(), glifo(0xE21A) + (c.porta ? " Conectado" : " Desconectado"))
            << c.nome;
        const QPalette cores = ux->rotulo_conexao()->palette();
        EXPECT_EQ(cores.color(QPalette::WindowText), ux->tema().cor(c.porta ? "success" : "danger"))
            << c.nome;
        EXPECT_EQ(cores.color(QPalette::Window), ux->tema().cor("secondary")) << c.nome;
    }
}

TEST_F(Descarga, PortWatchRunsByItselfAndFollowsPluggingAndUnplugging)
{
    const auto conectado = [this] { return ux->rotulo_conexao()->text() == glifo(0xE21A) + " Conectado"; };
    ASSERT_TRUE(conectado()) << "the constructor runs the watch once";
    EXPECT_EQ(principal().porta(), "QPC80-SIMULADO");
    // The window starts connected, so each step is a real change: unplugged, plugged in, unplugged
    // again. The watch is not called here; the new listing has to be picked up by its own
    // repetition.
    for (const bool ligar : {false, true, false}) {
        portas->definir(ligar ? std::vector<PortaListada>{LinkSerialSimulado::porta_listada()}
                              : std::vector<PortaListada>{});
        ASSERT_TRUE(QTest::qWaitFor([&] { return conectado() == ligar; })) << ligar;
        EXPECT_EQ(ux->botao_descarregar()->isEnabled(), ligar);
        EXPECT_EQ(ux->rotulo_conexao()->palette().color(QPalette::WindowText),
                  ux->tema().cor(ligar ? "success" : "danger"));
        EXPECT_EQ(principal().porta().has_value(), ligar);
    }
}

TEST_F(Descarga, SuccessWritesTheFourteenKeysAndReplacesEveryRow)
{
    digitar(campo("nome_cliente"), "Usina São João");
    // One typed key the download overwrites and one, the client's name, that it must leave alone.
    digitar(campo("n_serie_ger"), "digitado");
    ficha().definir("n_certificado", "123/24");
    ficha().definir("tipo_instrumento", "Manômetro");
    // Old rows with other values, so that rows added to instead of replaced would show.
    ux->resultados().adicionar_linha({"1", "2", "1", ""});
    ux->resultados().adicionar_linha({"5", "5", "0", "0.1"});
    // Taken after the typing, so the expected sheet is what the user left with the downloaded keys
    // on top.
    std::map<QString, QString> esperado = valores();
    ASSERT_EQ(esperado["nome_cliente"], "Usina São João");
    for (const auto& [chave, valor] : REGISTRO_MBAR)
        esperado[chave] = valor;
    // This key comes from the pick, not from the calibrator, so it is not among the fourteen.
    esperado["mem_selecionada"] = "MEM1";

    descarregar(1);
    EXPECT_EQ(valores(), esperado);
    EXPECT_EQ(linhas(), LINHAS_MBAR);
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(bancada->sim->pedidos("MEM1"), 1);
    janela_livre();

    // Every pair OFF on both sides: the table ends up empty.
    descarregar(2);
    // The three rows of the first download must go too, although the second brings none to put in
    // their place.
    EXPECT_TRUE(linhas().empty());
    EXPECT_EQ(ficha().valor("memoria"), "MEM2");
    EXPECT_EQ(ficha().valor("pressao_high"), "OFF");
    EXPECT_EQ(ficha().valor("nome_cliente"), "Usina São João");
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(Descarga, FailuresAndRetriesTellTheUserAndKeepTheWork)
{
    FalhasSimuladas checksum[7];
    // The index is the number of wrong checksums the simulator sends before a good answer.
    for (int n = 0; n < 7; ++n)
        checksum[n].checksum_errado = n;
    FalhasSimuladas silencio;
    silencio.silencio = true;
    FalhasSimuladas curta;
    // Positions count from 0, so 100 bytes fill 0 to 99. Point 10 takes 97 to 100 and gets three
    // of its four bytes, which is what the message must say.
    curta.resposta_curta = 100;
    FalhasSimuladas queda;
    queda.fechar_linha = 95;
    struct Caixa {
        TipoCaixa tipo;
        QString titulo;
        QString texto;
    };
    const Caixa pergunta{TipoCaixa::pergunta_sim_nao_cancelar, "", PERGUNTA_CHECKSUM};
    const Caixa sem_instrumento{TipoCaixa::erro, "Erro de Comunicação", SEM_INSTRUMENTO};
    struct Caso {
        const char* nome;
        FalhasSimuladas falhas;
        std::vector<Resposta> respostas;
        std::vector<Caixa> caixas;
        // Requests the simulator must have received, which is the number of attempts made.
        int pedidos;
        // Decides both the sheet and the table: a failed download must change neither.
        bool aplicada;
        bool desligar_na_terceira = false; // unplugged while the third attempt runs
        int unidade = 1;
    };
    // Attempts come in threes, with a question after the third wrong checksum. Two wrong: the
    // third attempt succeeds and nobody is asked. Five wrong: three fail, yes, two more fail and
    // the sixth succeeds, so six requests and one question. Six wrong: both rounds fail, so two
    // questions. The other failures end at the first request with one error box, without a retry.
    const Caso casos[] = {
        {"checksum duas vezes", checksum[2], {}, {}, 3, true},
        {"checksum três vezes, não", checksum[3], {Resposta::nao}, {pergunta}, 3, false},
        {"checksum três vezes, cancelar", checksum[3], {Resposta::cancelar}, {pergunta}, 3, false},
        {"checksum cinco vezes, sim", checksum[5], {Resposta::sim}, {pergunta}, 6, true},
        {"checksum seis vezes, sim e não",
         checksum[6],
         {Resposta::sim, Resposta::nao},
         {pergunta, pergunta},
         6,
         false},
        {"sim com o calibrador desligado",
         checksum[3],
         {Resposta::sim},
         {pergunta, sem_instrumento},
         3,
         false,
         true},
        {"silêncio", silencio, {}, {sem_instrumento}, 1, false},
        {"resposta curta",
         curta,
         {},
         {{TipoCaixa::erro, "Erro de Comunicação",
           "Resposta incompleta: pontos_padrao, ponto 10 (bytes 97 a 100) chegou com 3 de 4 bytes. "
           "Tente descarregar de novo."}},
         1,
         false},
        {"linha que cai",
         queda,
         {},
         {{TipoCaixa::erro, "Erro de Comunicação", "A conexão com a porta QPC80-SIMULADO foi perdida"}},
         1,
         false},
        {"unidade fora da tabela",
         {},
         {},
         {{TipoCaixa::erro, "Erro de Comunicação", "Código de unidade desconhecido: 99"}},
         1,
         false,
         false,
         99},
    };
    const std::vector<QStringList> LINHAS_ANTES = {{"1", "2", "1", ""}};
    for (const Caso& c : casos) {
        CenarioSimulado cen = cenario(c.falhas);
        cen.memorias[0]->unidade = c.unidade;
        // The cases share one window, so everything a case leaves behind is set again here. A new
        // simulator starts its request count at zero.
        bancada->sim = std::make_shared<SimuladorQPC80>(cen);
        // The hold compares against this count, so it has to start again for "third link" to mean
        // the third of this download.
        bancada->links = 0;
        bancada->reter_link = c.desligar_na_terceira ? 3 : 0;
        portas->definir({LinkSerialSimulado::porta_listada()});
        // The unplugging case leaves no port; without a new watch the next one would end in the
        // no-instrument box before reaching its fault.
        ASSERT_TRUE(teste::verificar_conexao(principal()));
        // A different text in each key, so a value overwritten, cleared or put in the wrong place
        // shows up.
        for (const QString& chave : FichaCalibracao::chaves())
            ficha().definir(chave, "antes " + chave);
        ux->resultados().limpar();
        ux->resultados().adicionar_linha(LINHAS_ANTES[0]);
        dialogos.caixas.clear();
        dialogos.respostas.assign(c.respostas.begin(), c.respostas.end());
        std::map<QString, QString> esperado = valores();
        esperado["mem_selecionada"] = "MEM1";
        if (c.aplicada)
            for (const auto& [chave, valor] : REGISTRO_MBAR)
                esperado[chave] = valor;

        escolher(1);
        if (c.desligar_na_terceira) {
            // The order matters. The worker is held before its third link, the port disappears and
            // the watch notices, and only then does the attempt go on. When the user answers yes,
            // the port is already known to be gone, so no fourth request is made.
            bancada->esperar_retencao();
            portas->definir({});
            ASSERT_TRUE(teste::verificar_conexao(principal()));
            bancada->soltar.release();
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return !principal().em_descarga(); })) << c.nome;

        // Fatal, since the loop below indexes both lists.
        ASSERT_EQ(dialogos.caixas.size(), c.caixas.size()) << c.nome;
        for (size_t i = 0; i < c.caixas.size(); ++i) {
            EXPECT_EQ(dialogos.caixas[i].tipo, c.caixas[i].tipo) << c.nome;
            EXPECT_EQ(dialogos.caixas[i].dono, root.get()) << c.nome;
            EXPECT_EQ(dialogos.caixas[i].titulo.toStdString(), c.caixas[i].titulo.toStdString()) << c.nome;
            EXPECT_EQ(dialogos.caixas[i].texto.toStdString(), c.caixas[i].texto.toStdString()) << c.nome;
        }
        // An answer left over means that a question was not asked.
        EXPECT_TRUE(dialogos.respostas.empty()) << c.nome;
        EXPECT_EQ(bancada->sim->pedidos("MEM1"), c.pedidos) << c.nome;
        EXPECT_EQ(valores(), esperado) << c.nome;
        EXPECT_EQ(linhas(), c.aplicada ? LINHAS_MBAR : LINHAS_ANTES) << c.nome;
        janela_livre();
    }
}

TEST_F(Descarga, NoCalibratorMeansOneBoxAndNothingElse)
{
    portas->definir({});
    ASSERT_TRUE(teste::verificar_conexao(principal()));
    ficha().definir("nome_cliente", "Cliente A");
    escolher(2);
    // No wait is needed: without a port the pick is refused before trigger() returns.
    EXPECT_FALSE(principal().em_descarga());
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Erro de Comunicação");
    EXPECT_EQ(dialogos.caixas[0].texto, SEM_INSTRUMENTO);
    // No link was made, so the refusal comes from the port watch, not from a failed exchange.
    EXPECT_EQ(bancada->links, 0);
    // The choice is recorded even though nothing was downloaded; memoria, which a download fills,
    // stays empty.
    EXPECT_EQ(ficha().valor("mem_selecionada"), "MEM2");
    EXPECT_EQ(ficha().valor("memoria"), "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Descarga, WhileItRunsTheWindowRefusesInputAndAPickStartsNothing)
{
    ux->resultados().adicionar_linha({"1", "2", "1", ""}); // New would ask about this work
    // Holding the first link keeps the download running for as long as the checks below need.
    bancada->reter_link = 1;
    escolher(1);
    bancada->esperar_retencao();

    EXPECT_TRUE(principal().em_descarga());
    for (QWidget* w :
         std::initializer_list<QWidget*>{campo("n_certificado"), ux->caixa_nome_arquivo(), ux->tabela(),
                                         botao("Abrir Calibração (Ctrl-O)"), ux->botao_descarregar()})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // The watch keeps setting the download button on every run.
    ASSERT_TRUE(teste::verificar_conexao(principal()));
    EXPECT_TRUE(ux->botao_descarregar()->isEnabled());
    // With the button enabled again, the refusal must come from the running download: the pick
    // changes the selected memory and starts nothing, as the counts after the release confirm.
    escolher(3);
    EXPECT_EQ(ficha().valor("mem_selecionada"), "MEM3");

    struct Tecla {
        QAction* acao;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
    };
    const Tecla teclas[] = {{ux->acao_novo(), Qt::Key_N, Qt::ControlModifier},
                            {ux->acao_abrir(), Qt::Key_O, Qt::ControlModifier},
                            {ux->acao_salvar(), Qt::Key_S, Qt::ControlModifier},
                            {ux->acao_emitir(), Qt::Key_F5, Qt::NoModifier}};
    for (const Tecla& t : teclas) {
        // The signal must fire once, which shows that the key arrived. The missing boxes below
        // then mean that the command declined, not that the key was lost.
        QSignalSpy disparos(t.acao, &QAction::triggered);
        QTest::keyClick(root.get(), t.tecla, t.mod);
        EXPECT_EQ(disparos.count(), 1) << "the key reaches its command: " << int(t.tecla);
    }
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_TRUE(dialogos.escolhas.empty());

    bancada->soltar.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !principal().em_descarga(); }));
    // The sheet names the memory that was read, MEM1, while the selection keeps the later pick,
    // MEM3.
    EXPECT_EQ(ficha().valor("memoria"), "MEM1");
    EXPECT_EQ(ficha().valor("mem_selecionada"), "MEM3");
    EXPECT_EQ(linhas(), LINHAS_MBAR);
    EXPECT_EQ(bancada->links, 1);
    EXPECT_EQ(bancada->sim->pedidos("MEM3"), 0);
    janela_livre();

    dialogos.responder(Resposta::nao); // the downloaded work is not to be saved
    // The same key that did nothing during the download now gets as far as the file choice, after
    // the question about saving.
    QTest::keyClick(root.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogos.escolhas.size(), 1u) << "Open works again once the download has ended";
}

TEST(DescargaAoFechar, TheWindowClosesAtOnceAndTheWorkerEndsAloneTouchingNothing)
{
    teste::DialogosRoteirizados dialogos;
    auto portas = std::make_shared<teste::PortasRoteirizadas>();
    portas->definir({LinkSerialSimulado::porta_listada()});
    auto bancada = std::make_shared<Bancada>();
    FalhasSimuladas falhas;
    falhas.checksum_errado = 3; // its question would wait for an answer
    bancada->sim = std::make_shared<SimuladorQPC80>(cenario(falhas));
    bancada->reter_link = 1;

    Opener opener(std::nullopt, {portas, Bancada::fabrica(bancada)});
    // A QPointer turns null when the window is deleted, which the check after the loop relies on.
    // The plain ux pointer below must not be used after that.
    QPointer<QWidget> root = opener.construir();
    auto* ux = root->findChild<Principal_ux*>();
    ASSERT_TRUE(QTest::qWaitFor([ux] { return ux->principal().porta().has_value(); }));
    ux->menu_memorias()->actions().at(0)->trigger();
    bancada->esperar_retencao();
    // Queued, so it runs once executar() has entered its event loop, with the worker still held at
    // its link.
    QTimer::singleShot(0, root, [&] { root->close(); });
    EXPECT_EQ(opener.executar(), 0);
    EXPECT_TRUE(root.isNull());
    EXPECT_EQ(TrabalhoDescarga::em_andamento(), 1) << "the download was not waited for";

    bancada->soltar.release();
    ASSERT_TRUE(sem_trabalhos());
    // Three wrong checksums use up the first round. The next step would be the question, but with
    // the window gone the worker ends there instead of trying again.
    EXPECT_EQ(bancada->sim->pedidos("MEM1"), 3) << "nobody left to say yes";
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Listings that take two seconds each, as some systems' do: the window goes
// on handling events meanwhile, never asks for a second listing alongside,
// and the label and the menu follow the result once it comes.
TEST(VigiaLenta, TheWindowAnswersWhileTheListingRunsAndFollowsItsResult)
{
    teste::DialogosRoteirizados dialogos;
    auto portas = std::make_shared<teste::PortasRoteirizadas>(std::chrono::seconds(2));
    portas->definir({LinkSerialSimulado::porta_listada()});
    auto bancada = std::make_shared<Bancada>();
    // Declared after the ports and the bench, so it is destroyed before them.
    QWidget root;
    auto* ux = new Principal_ux(&root, aplicar_tema(), std::nullopt, {portas, Bancada::fabrica(bancada)});
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // The checks that follow mean something only while the first listing is still under way, so
    // its start is awaited first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portas->em_curso() == 1; }));

    EXPECT_FALSE(ux->botao_descarregar()->isEnabled()) << "nothing known before the first result";
    EXPECT_EQ(ux->rotulo_conexao()->text(), glifo(0xE21A) + " Desconectado");
    QLineEdit* nome = root.findChild<QLineEdit*>("nome_cliente");
    ASSERT_NE(nome, nullptr);
    teste::digitar(nome, "Usina São João");
    EXPECT_EQ(ux->ficha().valor("nome_cliente"), "Usina São João");
    bool temporizador = false;
    // A zero timer fires only when the event loop turns, so it shows that the listing is not
    // holding up the window's thread.
    QTimer::singleShot(0, &root, [&] { temporizador = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return temporizador; }));
    ux->principal().verif_conexao(); // asks for one more, after this one
    EXPECT_EQ(portas->em_curso(), 1) << "all of the above while the first listing still ran";
    // The extra request has not started a second listing while the first one runs.
    EXPECT_EQ(portas->listagens(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return ux->botao_descarregar()->isEnabled(); }, 10000));
    EXPECT_EQ(ux->rotulo_conexao()->text(), glifo(0xE21A) + " Conectado");
    EXPECT_EQ(ux->principal().porta(), "QPC80-SIMULADO");
    portas->definir({});
    // A listing already running may still bring the old port, so the change can take a further
    // one; at two seconds each plus the watch's pause, the limit is wider than the default.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ux->botao_descarregar()->isEnabled(); }, 15000));
    EXPECT_EQ(ux->rotulo_conexao()->text(), glifo(0xE21A) + " Desconectado");
    // The highest number of listings at one time over the whole test, so an overlap that the
    // checks above missed would still show.
    EXPECT_EQ(portas->maximo_juntas(), 1);
    EXPECT_FALSE(portas->na_thread_criadora());
    EXPECT_TRUE(dialogos.caixas.empty());
}
