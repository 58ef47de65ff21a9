/*
 * Drives the calibration main window and the history of issued certificates over a temporary
 * database, with dialog answers and the clock scripted. The first tests fill in fields, press F5
 * and compare the boxes shown, the PDFs in the folder and the rows in the register. The later ones
 * write register rows first, open the history by itself and read its list through the model.
 * Answers are queued before the action that needs them, because the dialogs come up while that
 * action runs. The install folder and the chosen connection are set outside the fixtures, so they
 * are put back afterwards.
 */
#include "app/principal.h"
#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "registry/dono_emissao.h"
#include "registry/escolha_banco.h"
#include "registry/registro_certificados.h"
#include "registry_ux/certificados_emitidos_ux.h"
#include "support/banco_bruto.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"
#include "support/relogio_fixo.h"
#include "support/servidor_postgresql.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;
using teste::BancoTemporario;

namespace {

// Reads the display text of a column from the model, not from what is painted, so rows outside the
// viewport count too. On a long list this walk visits the rows from first to last, which the
// paging test relies on.
QStringList coluna(const QTreeView* lista, int c)
{
    QStringList r;
    const QAbstractItemModel* m = lista->model();
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, c).data().toString();
    return r;
}

// Goes through the model like coluna, but touches a single row, so a test can choose which part of
// a long register gets read.
QString celula(const QTreeView* lista, int linha, int c)
{
    return lista->model()->index(linha, c).data().toString();
}

// Sets the current row without a mouse click, so the row need not be visible. The history's
// buttons act on this row.
void escolher(QTreeView* lista, int linha)
{
    lista->setCurrentIndex(lista->model()->index(linha, 0));
}

// The main window over an install folder with a client database and the
// certificates going to a folder of their own.
class RegistroNaJanela : public ::testing::Test {
protected:
    // The order matters: the schema, the install folder and the certificate folder are in place
    // before the main window is built, so the window finds them from its first use.
    void SetUp() override
    {
        instalacao.executar(BancoTemporario::esquema());
        definir_local_instalado(instalacao.pasta());
        configurar(certificados.path());
        ux = new Principal_ux(&root, aplicar_tema());
        root.show();
        // emitir works by a key press sent to this window, and window shortcuts need it to be
        // active. If it does not become active the assertion leaves SetUp, and GoogleTest then
        // skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        // Nothing for the checks before emission to ask about.
        ux->ficha().definir("validate_certificado", "01/01/2027");
        ux->ficha().definir("n_identificacao", "PI-017");
        ux->resultados().adicionar_linha({"1.000", "1.003", "0.003", ""});
    }
    // Closes windows a test left open, such as the history after a failed assertion, so they do
    // not stay in front of the next test. root is spared because it is a member and goes with the
    // fixture.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &root && w->isVisible())
                w->close();
        // The install folder was set through a free function and outlives the fixture, so it is
        // reset here before instalacao is destroyed.
        definir_local_instalado(QString());
    }

    // Also called in the middle of a test: pointing the setting at a folder that does not exist is
    // how an emission is made to fail.
    void configurar(const QString& pasta) { instalacao.configurar_pasta_certificados(pasta); }
    std::vector<CertificadoEmitido> registrados() const
    {
        // Opens the register anew on each call, so the tests see what was stored and not something
        // the window holds in memory.
        return RegistroCertificados(instalacao.pasta()).listar();
    }
    // Counts by the .pdf ending, so a .qpcx saved into the same folder by a test does not change
    // the number.
    QStringList pdfs() const { return QDir(certificados.path()).entryList({"*.pdf"}); }
    // Emits through the same key a user presses. Any answer the emission will ask for must be
    // queued on dialogos before this call, and its results can be checked as soon as it returns.
    void emitir(const QString& numero, const QString& cliente)
    {
        ux->ficha().definir("n_certificado", numero);
        ux->ficha().definir("nome_cliente", cliente);
        QTest::keyClick(&root, Qt::Key_F5);
        // The clock stands still by itself. Moving it after the emission gives the first one
        // 14:07:09 and the next 14:07:10, so two emissions in a test do not share a time.
        relogio.definir(relogio.agora().addSecs(1));
    }

    // The date here is the 05/03/2026 expected in the question about a repeated number. Members
    // are destroyed in reverse order, so the clock and the scripted dialogs, declared before root,
    // are still there while the window is torn down.
    teste::RelogioFixo relogio{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    teste::DialogosRoteirizados dialogos;
    BancoTemporario instalacao;
    QTemporaryDir certificados;
    QWidget root;
    Principal_ux* ux = nullptr;
};

} // namespace

// Emits one number three times: accepted, then cancelled at the question, then accepted as a
// revision once a reason is given. PDFs and rows go 1, 1, 2.
TEST_F(RegistroNaJanela, ARepeatedNumberAsksAndOnlyARevisionIsWritten)
{
    emitir("0042/2026", "Usina Sol");
    // The text after << is evaluated only when the assertion fails, so caixas[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
    ASSERT_EQ(pdfs().size(), 1);

    // The question asks for the reason; cancelled, nothing is written.
    const QString pergunta =
        "O certificado N° 0042/2026 já foi emitido em 05/03/2026 para Usina Sol. "
        "Emitir de novo com o mesmo número?\n\nMotivo da revisão (impresso no certificado):";
    // An empty optional stands for the user cancelling the text prompt, as opposed to a blank
    // text, which is an answer and is tried further down.
    dialogos.digitar(std::nullopt);
    emitir("0042/2026", "Outro Cliente");
    EXPECT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
    ASSERT_EQ(dialogos.textos_pedidos.size(), 1u);
    EXPECT_EQ(dialogos.textos_pedidos[0].dono, &root);
    EXPECT_EQ(dialogos.textos_pedidos[0].texto, pergunta);
    EXPECT_EQ(dialogos.textos_pedidos[0].botoes, QStringList({"Emitir como revisão", "Cancelar"}));
    EXPECT_EQ(pdfs().size(), 1);
    EXPECT_EQ(registrados().size(), 1u);

    // A blank reason is asked for again; the reason given is the row's.
    dialogos.textos_pedidos.clear();
    // Two answers for a single emission: the three spaces are refused and bring the prompt back
    // with an extra first line, and the second text is then taken.
    dialogos.digitar(QString("   "));
    dialogos.digitar(QString(" Cliente   trocado "));
    emitir("0042/2026", "Outro Cliente");
    ASSERT_EQ(dialogos.textos_pedidos.size(), 2u);
    EXPECT_EQ(dialogos.textos_pedidos[1].texto, "O motivo da revisão é obrigatório.\n\n" + pergunta);
    EXPECT_EQ(pdfs().size(), 2);
    const std::vector<CertificadoEmitido> linhas = registrados();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].revisao, 1);
    // The revision points to the id of the row it revises, and that earlier row stays in the
    // register with its own data.
    EXPECT_EQ(linhas[1].revisao_de, linhas[0].id_certificado);
    EXPECT_EQ(linhas[1].nome_cliente, "Outro Cliente");
    // The reason was typed as " Cliente   trocado ": the outer spaces are dropped and the inner
    // run becomes one space before it is stored.
    EXPECT_EQ(linhas[1].motivo_revisao, "Cliente trocado");
    EXPECT_EQ(linhas[0].motivo_revisao, "");
}

// The row is in the register even though no PDF could be written, and its state tells it apart
// from an issued certificate.
TEST_F(RegistroNaJanela, AFailedEmissionKeepsItsRowAsFailedAndLeavesTheNumberFree)
{
    configurar(certificados.path() + "/nao-existe");
    dialogos.apertar("Cancelar");
    emitir("0001", "Cliente");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
    ASSERT_EQ(registrados().size(), 1u);
    EXPECT_EQ(registrados()[0].estado, estado_certificado::falhou);

    // Not issued: the next emission of the number asks nothing.
    configurar(certificados.path());
    emitir("0001", "Cliente");
    // Still the one box from the failure, so the second emission of 0001 raised none.
    EXPECT_EQ(dialogos.caixas.size(), 1u);
    ASSERT_EQ(registrados().size(), 2u);
    EXPECT_EQ(registrados()[1].estado, estado_certificado::emitido);
    // Revision 0 although a row with this number exists: a failed row does not count as an earlier
    // issue. It is kept, so the register now holds two rows.
    EXPECT_EQ(registrados()[1].revisao, 0);
}

// Without the database file the user decides: cancelling writes no PDF, and agreeing writes the
// PDF and leaves the register alone. The question comes again on the second try, so the first
// answer is not remembered.
TEST_F(RegistroNaJanela, AnUnavailableRegisterAsksWhetherToEmitWithoutIt)
{
    ASSERT_TRUE(QFile::remove(instalacao.caminho()));
    const QString texto =
        "O registro de certificados não está disponível: O banco de clientes QPC80.db não foi "
        "encontrado em " +
        QDir::toNativeSeparators(QFileInfo(instalacao.caminho()).absolutePath()) + ".  Emitir sem registrar?";
    dialogos.apertar("Cancelar");
    emitir("0001", "Cliente");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].dono, &root);
    EXPECT_EQ(dialogos.caixas[0].texto, texto);
    EXPECT_EQ(dialogos.caixas[0].botoes, QStringList({"Emitir sem registrar", "Cancelar"}));
    EXPECT_TRUE(pdfs().isEmpty());

    dialogos.apertar("Emitir sem registrar");
    emitir("0001", "Cliente");
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].texto, texto);
    EXPECT_EQ(pdfs().size(), 1);
    // SQLite by default creates a missing file when it opens one. This checks that emitting
    // without the register did not leave a new, empty database behind.
    EXPECT_FALSE(QFile::exists(instalacao.caminho()));
}

TEST_F(RegistroNaJanela, ALabServerThatDoesNotAnswerAsksAsAnUnavailableRegisterNamingTheServer)
{
    // Declares servidor, which the rest of the test uses.
    QPC80_SERVIDOR_OU_PULAR(servidor);
    definir_conexao_escolhida(servidor->conexao_inexistente());
    dialogos.apertar("Emitir sem registrar");
    emitir("0001", "Cliente");
    // Put back straight after the emission and before the first assertion, since a failing ASSERT
    // returns from the test and would leave the later tests on the dead connection.
    definir_conexao_escolhida(QString());
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].dono, &root);
    // Only the start and the end of the message are compared. What lies between them is the detail
    // of the connection failure, which the test does not fix.
    const QString inicio = "O registro de certificados não está disponível: Não foi possível conectar ao "
                           "servidor PostgreSQL " +
                           servidor->pasta() + "/sem-servidor:5432 (banco qpc80): ";
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(inicio)) << dialogos.caixas[0].texto.toStdString();
    EXPECT_TRUE(dialogos.caixas[0].texto.endsWith("Emitir sem registrar?"));
    EXPECT_EQ(pdfs().size(), 1);
    // Nothing went to the installation's file in the server's place.
    EXPECT_TRUE(RegistroCertificados(banco_local(instalacao.pasta())).listar().empty());
}

// With an empty register there is no number to follow, so the button only informs. After an
// emission it continues the style of the latest number.
TEST_F(RegistroNaJanela, TheNextNumberButtonFillsTheField)
{
    QToolButton* proximo = ux->botao_proximo_numero();
    ASSERT_NE(proximo, nullptr);
    EXPECT_EQ(proximo->toolTip(), "Próximo número");
    teste::clicar(proximo);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::informacao);

    emitir("CAL-0099", "Cliente");
    teste::clicar(proximo);
    // The number goes up by one and keeps its prefix and its four digits: 0099 becomes 0100.
    EXPECT_EQ(ux->ficha().valor("n_certificado"), "CAL-0100");
    // The record and the field on screen are checked separately, because a value set in one could
    // fail to reach the other.
    EXPECT_EQ(root.findChild<QLineEdit*>("n_certificado")->text(), "CAL-0100");
    EXPECT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(proximo->toolTip(), "Próximo número: no estilo de \"CAL-0099\", o mais recente do registro "
                                  "(prefixo \"CAL-\", sem ano)");
    // New leaves the number empty, whatever the register holds.
    dialogos.responder(Resposta::nao); // the unsaved work goes
    ux->acao_novo()->trigger();
    EXPECT_TRUE(ux->ficha().valor("n_certificado").isEmpty());
}

// The certificate's row names a .qpcx file only when the work is unchanged since it was saved to
// that file.
TEST_F(RegistroNaJanela, ACertificateOfWorkChangedSinceItsSaveIsNotTiedToThatFile)
{
    // The file on screen holds something else than the certificate: opening
    // it from the history would show another calibration.
    const QString qpcx = certificados.path() + "/calibracao.qpcx";
    dialogos.escolher(qpcx);
    ux->acao_salvar()->trigger();
    ASSERT_TRUE(QFile::exists(qpcx));
    // The checks say so; emitted as it stands.
    dialogos.apertar("Emitir assim mesmo");
    // emitir sets the number and the client after the save, and that alone makes the work differ
    // from the file.
    emitir("0008", "Usina Sol");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_TRUE(dialogos.caixas[0].texto.endsWith(
        "• A calibração tem alterações não salvas: o registro não terá o arquivo .qpcx"))
        << dialogos.caixas[0].texto.toStdString();
    std::vector<CertificadoEmitido> linhas = registrados();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(linhas[0].caminho_qpcx.isEmpty());

    // Saved again, the same work is tied to its file.
    dialogos.escolher(qpcx);
    ux->acao_salvar()->trigger();
    // 0008 was already issued, so this emission is a revision and needs a reason. emitir sets the
    // same two values that were just saved, so the work still matches its file.
    dialogos.digitar(QString("Arquivo de calibração salvo"));
    emitir("0008", "Usina Sol");
    linhas = registrados();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].caminho_qpcx, QDir::toNativeSeparators(qpcx));
}

// A full round trip: save, emit, clear the window, then bring the calibration back through the
// history. The serial number is what shows that the data came from the file.
TEST_F(RegistroNaJanela, TheHistoryOpensFromTheOptionsMenuAndOpensACalibration)
{
    const QString qpcx = certificados.path() + "/calibracao.qpcx";
    ux->ficha().definir("n_serie", "SN-77");
    // Saved with what the certificate shows, so the certificate is tied to it.
    ux->ficha().definir("n_certificado", "0007");
    ux->ficha().definir("nome_cliente", "Usina Sol");
    dialogos.escolher(qpcx);
    ux->acao_salvar()->trigger();
    ASSERT_TRUE(QFile::exists(qpcx));
    emitir("0007", "Usina Sol");
    // Changed after the save, so an SN-77 seen at the end can only have come from the file and not
    // from what was left in the window.
    ux->ficha().definir("n_serie", "SN-78");
    dialogos.responder(Resposta::nao); // the change since the save goes
    ux->acao_novo()->trigger();
    ASSERT_TRUE(ux->ficha().valor("n_serie").isEmpty());

    QAction* entrada = nullptr;
    // The entry is looked for by the end of its text, as other characters stand before the words.
    // With no match entrada stays null and the assertion below stops the test.
    for (QAction* a : ux->menu_opcoes()->actions())
        if (a->text().endsWith(" Certificados emitidos"))
            entrada = a;
    ASSERT_NE(entrada, nullptr);
    entrada->trigger();
    // trigger() returns while the history is still open, so the window can be picked up here as
    // the active modal one.
    auto* historico = qobject_cast<QWidget*>(QApplication::activeModalWidget());
    ASSERT_NE(historico, nullptr);
    EXPECT_EQ(historico->windowTitle(), "Certificados emitidos");
    auto* lista = historico->findChild<QTreeView*>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(coluna(lista, 0), QStringList{"0007"});
    EXPECT_EQ(coluna(lista, 4), QStringList{"SN-77"});

    // Opening a calibration closes and deletes the history. The QPointer turns null when that
    // happens, while historico would be left dangling.
    const QPointer<QWidget> janela = historico;
    escolher(lista, 0);
    teste::clicar(teste::botao(historico, "Abrir calibração"));
    EXPECT_TRUE(teste::apagada(janela));
    EXPECT_EQ(ux->nome_arquivo().texto(), QDir::toNativeSeparators(qpcx));
    EXPECT_EQ(ux->ficha().valor("n_serie"), "SN-77");
}

namespace {

// The history alone over a register of three certificates: one intact, one
// changed since it was written, one whose PDF is gone.
class Historico : public ::testing::Test {
protected:
    // Writes three rows with matching PDFs, then spoils two of the files behind the register's
    // back, and opens the history last so that it meets them in that state.
    void SetUp() override
    {
        banco.executar(BancoTemporario::esquema());
        const RegistroCertificados registro(banco.pasta());
        // Creates a PDF whose whole content is its number, registers it with the hash of that file
        // and returns its path, so the caller can tamper with it.
        const auto gravar = [&](const QString& numero, const QString& cliente, const QString& serie,
                                const QString& qpcx) {
            CertificadoEmitido c;
            c.n_certificado = numero;
            c.nome_cliente = cliente;
            c.n_serie = serie;
            c.data_emissao = "05/03/2026";
            c.tipo_inst_calibrado = "Manômetro de pressão";
            c.caminho_pdf = QDir::toNativeSeparators(pasta.filePath(numero + ".pdf"));
            QFile f(c.caminho_pdf);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(numero.toUtf8());
            // Closed before hashing, so that buffered bytes are on disk and the recorded hash is
            // that of the complete file.
            f.close();
            c.sha256_pdf = sha256_arquivo(c.caminho_pdf);
            c.caminho_qpcx = qpcx;
            c.gravado_em = "2026-03-05T10:00:00";
            registro.registrar(c);
            return c.caminho_pdf;
        };
        gravar("CAL-0001", "Usina São João", "X_9", "");
        const QString alterado = gravar("CAL-0002", "Indústria 50%", "A-1", "/calibracoes/cal2.qpcx");
        const QString sumido = gravar("CAL-0003", "Usina Sol", "B-2", "");
        // CAL-0002.pdf now holds "CAL-0002!", which no longer gives the hash recorded for it.
        QFile f(alterado);
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write("!");
        f.close();
        EXPECT_TRUE(QFile::remove(sumido));

        dono.show();
        auto* janela = new QWidget(&dono, Qt::Window);
        // The two callbacks note what the history asks to open instead of opening it, and the
        // tests read the notes from abertas and urls.
        h = new CertificadosEmitidos_ux(
            janela, [this](const QString& c) { abertas << c; },
            [this](const QUrl& u) {
                urls << u;
                return true;
            },
            banco.pasta());
        this->janela = janela;
    }
    // The callbacks use this fixture's members, so the window goes before they do. If a test
    // already made it close itself, the QPointer is null and the delete does nothing.
    void TearDown() override { delete janela.data(); }

    teste::DialogosRoteirizados dialogos;
    BancoTemporario banco;
    QTemporaryDir pasta;
    QWidget dono;
    CertificadosEmitidos_ux* h = nullptr;
    QPointer<QWidget> janela;
    QStringList abertas;
    QList<QUrl> urls;
};

} // namespace

TEST_F(Historico, ListsAndSearchesNumberClientAndSerialNumber)
{
    EXPECT_EQ(QApplication::activeModalWidget(), janela.data());
    EXPECT_EQ(coluna(h->lista, 0), QStringList({"CAL-0001", "CAL-0002", "CAL-0003"}));
    EXPECT_EQ(coluna(h->lista, 1), QStringList(3, "05/03/2026"));
    EXPECT_EQ(coluna(h->lista, 2), QStringList({"Usina São João", "Indústria 50%", "Usina Sol"}));
    EXPECT_EQ(coluna(h->lista, 3), QStringList(3, "Manômetro de pressão"));

    struct Caso {
        const char* texto;
        QStringList numeros;
    };
    // "usina" finds two clients in spite of the capital letter, "0002" is found in a number, "X_9"
    // in a serial number and "50%" in a client. The characters _ and %, wildcards in SQL LIKE, are
    // found as typed. An empty text brings back the full list.
    const Caso casos[] = {
        {"usina", {"CAL-0001", "CAL-0003"}},
        {"0002", {"CAL-0002"}},
        {"X_9", {"CAL-0001"}},
        {"50%", {"CAL-0002"}},
        {"", {"CAL-0001", "CAL-0002", "CAL-0003"}},
    };
    for (const Caso& c : casos) {
        h->ent_procurar->clear();
        teste::digitar(h->ent_procurar, QString::fromUtf8(c.texto));
        QTest::keyClick(h->ent_procurar, Qt::Key_Return);
        EXPECT_EQ(coluna(h->lista, 0), c.numeros) << c.texto;
    }
    EXPECT_TRUE(dialogos.caixas.empty());

    // This search goes through the button, the ones above through the Return key.
    h->ent_procurar->setText("nada disso");
    teste::clicar(h->btn_procurar);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto, "Não há registro com o parâmetro informado");
    // A search without hits leaves the list as it was: the last case above listed three rows, and
    // they are still shown.
    EXPECT_EQ(coluna(h->lista, 0).size(), 3);
}

// The three rows differ in their owner and in whether the PDF exists. Owner gone with a PDF
// becomes "emitido", owner gone without one becomes "falhou", and a row of this running process
// stays "em emissão".
TEST(HistoricoPendentes, OpeningSettlesWhatGoneEmissionsLeftAndShowsEveryState)
{
    const teste::DialogosRoteirizados dialogos;
    BancoTemporario banco;
    banco.executar(BancoTemporario::esquema());
    const RegistroCertificados registro(banco.pasta());
    const QTemporaryDir pasta;
    // Two emissions of a process that is gone (one left its PDF), one alive.
    const DonoEmissao encerrado{maquina_local(), 2147480000, QDateTime::currentDateTimeUtc()};
    const auto reservar = [&](const QString& numero, const DonoEmissao& dono) {
        CertificadoEmitido c;
        c.n_certificado = numero;
        c.caminho_pdf = pasta.filePath(numero + ".pdf");
        c.gravado_em = "2026-03-05T10:00:00";
        return registro.reservar(c, false, dono).linha.caminho_pdf;
    };
    // The reservation comes first and gives the path; the file is then written there, as an
    // emission cut short after writing its PDF would leave it.
    QFile pdf(reservar("0001", encerrado));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.3\n%%EOF\n");
    pdf.close();
    reservar("0002", encerrado);
    reservar("0003", dono_deste_processo());

    QWidget dono;
    dono.show();
    auto* janela = new QWidget(&dono, Qt::Window);
    auto* h = new CertificadosEmitidos_ux(
        janela, [](const QString&) {}, [](const QUrl&) { return true; }, banco.pasta());
    EXPECT_EQ(coluna(h->lista, 0), QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(coluna(h->lista, 6), QStringList({"emitido", "falhou", "em emissão"}));
    // Settling the old rows is silent: opening the history raises no box.
    EXPECT_TRUE(dialogos.caixas.empty());
    delete janela;
}

// Goes through the three files prepared in SetUp: untouched, appended to and removed. Only the
// first gets an information box; the other two are warnings.
TEST_F(Historico, ChecksEachPdfAgainstItsRecordedSha256)
{
    struct Caso {
        int linha;
        TipoCaixa tipo;
        QString estado;
    };
    const Caso casos[] = {
        {0, TipoCaixa::informacao, "Íntegro"},
        {1, TipoCaixa::aviso, "Alterado desde a emissão"},
        {2, TipoCaixa::aviso, "Arquivo não encontrado"},
    };
    for (const Caso& c : casos) {
        // Emptied for each case, so that caixas[0] is the box of the row being checked.
        dialogos.caixas.clear();
        escolher(h->lista, c.linha);
        teste::clicar(h->btn_integridade);
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        EXPECT_EQ(dialogos.caixas[0].tipo, c.tipo);
        EXPECT_EQ(dialogos.caixas[0].dono, janela.data());
        EXPECT_EQ(dialogos.caixas[0].titulo, "Certificado N° " + celula(h->lista, c.linha, 0));
        // The first line of the box is the verdict and the rest names the file, so the two parts
        // are compared separately.
        EXPECT_EQ(dialogos.caixas[0].texto.section('\n', 0, 0), c.estado);
        EXPECT_TRUE(
            dialogos.caixas[0].texto.section('\n', 1).endsWith(celula(h->lista, c.linha, 0) + ".pdf"));
    }
}

TEST_F(Historico, OpensThePdfOrSaysWhereItWasAndOpensOnlyASavedCalibration)
{
    // Nothing chosen yet.
    teste::clicar(h->btn_abrir_pdf);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto, "Selecione um certificado na lista e tente novamente");

    escolher(h->lista, 0);
    teste::clicar(h->btn_abrir_pdf);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(QDir::toNativeSeparators(urls[0].toLocalFile()),
              QDir::toNativeSeparators(pasta.filePath("CAL-0001.pdf")));

    escolher(h->lista, 2);
    teste::clicar(h->btn_abrir_pdf);
    // Still one URL: a PDF that is gone is not handed to the system, and a box gives its path
    // instead.
    EXPECT_EQ(urls.size(), 1);
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].texto,
              "Arquivo não encontrado:\n" + QDir::toNativeSeparators(pasta.filePath("CAL-0003.pdf")));

    // This row was recorded with no .qpcx path, so the history explains and stays open.
    escolher(h->lista, 0);
    teste::clicar(h->btn_abrir_calibracao);
    ASSERT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_EQ(dialogos.caixas[2].texto, "A calibração deste certificado não foi salva em arquivo.");
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_FALSE(teste::apagada(janela));

    // This row has a path. It is passed to the callback as recorded, and the history closes
    // itself.
    escolher(h->lista, 1);
    teste::clicar(h->btn_abrir_calibracao);
    EXPECT_EQ(abertas, QStringList{"/calibracoes/cal2.qpcx"});
    EXPECT_TRUE(teste::apagada(janela));
}

namespace {

// The history over a register longer than many pages of the list: number
// i is "N-i"; the 10th row is a revision with its reason.
class HistoricoLongo : public ::testing::Test {
protected:
    static constexpr int linhas = 1300;

    void SetUp() override
    {
        banco.executar(BancoTemporario::esquema());
        CertificadoEmitido c;
        c.n_certificado = "N-0";
        c.caminho_pdf = "/c/0.pdf";
        c.sha256_pdf = "ab";
        c.gravado_em = "2026-03-05T10:00:00";
        // The first row goes in through the register class. The revision made below refers to it
        // with revisao_de = 1.
        RegistroCertificados(banco.pasta()).registrar(c);
        // One recursive statement adds N-1 to N-1299, which with N-0 makes 1300 rows, far quicker
        // than registering them one at a time. Row index and number agree, so row i of the list
        // should show N-i.
        banco.executar(
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO CERTIFICADO (n_certificado, nome_cliente, n_serie, caminho_pdf, "
                    "sha256_pdf, gravado_em) SELECT 'N-' || i, 'Cliente ' || i, 'S' || i, "
                    "'/c/' || i || '.pdf', 'ab', '2026-03-05T10:00:00' FROM n;"
                    "UPDATE CERTIFICADO SET revisao = 1, revisao_de = 1, motivo_revisao = 'Cliente "
                    "trocado' WHERE n_certificado = 'N-9'")
                .arg(linhas - 1));
        dono.show();
        janela = new QWidget(&dono, Qt::Window);
        h = new CertificadosEmitidos_ux(
            janela, [](const QString&) {}, [](const QUrl&) { return true; }, banco.pasta());
    }
    void TearDown() override { delete janela.data(); }

    teste::DialogosRoteirizados dialogos;
    BancoTemporario banco;
    QWidget dono;
    CertificadosEmitidos_ux* h = nullptr;
    QPointer<QWidget> janela;
};

} // namespace

TEST_F(HistoricoLongo, EveryRowShowsWhereItBelongsWhereverTheListIsScrolledTo)
{
    // Lets the events raised by opening the window run before the list is read.
    QTest::qWait(0);
    // Top to bottom, then back to the top past the pages let go meanwhile.
    QStringList esperados;
    for (int i = 0; i < linhas; ++i)
        esperados << QString("N-%1").arg(i);
    EXPECT_EQ(coluna(h->lista, 0), esperados);
    // Row 0 is read again after the walk reached row 1299. N-0 was registered without a client, so
    // its cell is empty, while its neighbour shows "Cliente 1".
    EXPECT_EQ(celula(h->lista, 0, 2), "");
    EXPECT_EQ(celula(h->lista, 1, 2), "Cliente 1");
    EXPECT_EQ(celula(h->lista, linhas - 1, 4), QString("S%1").arg(linhas - 1));
    EXPECT_EQ(celula(h->lista, 9, 5), "1");
    EXPECT_EQ(h->lista->model()->index(9, 5).data(Qt::ToolTipRole).toString(), "Motivo: Cliente trocado");
    // The neighbouring row is no revision and has no tooltip, so the reason does not spill over to
    // other rows.
    EXPECT_TRUE(h->lista->model()->index(8, 5).data(Qt::ToolTipRole).toString().isEmpty());

    // The action takes the row chosen (its PDF is not there: the box names
    // the path it was written to).
    h->lista->scrollToBottom();
    escolher(h->lista, 1000);
    teste::clicar(h->btn_abrir_pdf);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto,
              "Arquivo não encontrado:\n" + QDir::toNativeSeparators("/c/1000.pdf"));
    dialogos.caixas.clear();

    // A search shows its hits alone, in the order written.
    teste::digitar(h->ent_procurar, "S12");
    QTest::keyClick(h->ent_procurar, Qt::Key_Return);
    QStringList achados = {"N-12"};
    for (int i = 120; i < 130; ++i)
        achados << QString("N-%1").arg(i);
    for (int i = 1200; i < 1300; ++i)
        achados << QString("N-%1").arg(i);
    EXPECT_EQ(coluna(h->lista, 0), achados);
    EXPECT_TRUE(dialogos.caixas.empty());
}

// A read that fails while the list asks for cells leaves them blank and is reported once, not once
// per cell. An action on such a row is a new attempt with its own answer.
TEST_F(HistoricoLongo, ARegisterThatCannotBeReadWhileScrollingSaysSoOnceAndShowsTheRowsEmpty)
{
    // Lives to the end of the test, so it covers the reads made while the other connection holds
    // the lock.
    const teste::EsperaBancoCurta espera;
    // Read before the lock is taken, so that this row is already in memory and can still be shown
    // during it.
    EXPECT_EQ(celula(h->lista, 3, 0), "N-3");
    {
        // A second connection holds the database exclusively until the closing brace of this
        // block, where it is destroyed and the register can be read again.
        const teste::OutraConexao outra(banco.caminho(), "BEGIN EXCLUSIVE");
        // Pages not read yet cannot be read now; the first shown is kept.
        EXPECT_EQ(celula(h->lista, 700, 0), "");
        EXPECT_EQ(celula(h->lista, 701, 0), "");
        EXPECT_EQ(celula(h->lista, 1200, 0), "");
        EXPECT_EQ(celula(h->lista, 3, 0), "N-3");
        // The box is looked for after the event loop has had a turn. By then three cells have
        // failed, and there is still a single box.
        QTest::qWait(0);
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
        EXPECT_EQ(dialogos.caixas[0].dono, janela.data());
        EXPECT_EQ(dialogos.caixas[0].texto, "database is locked");

        // Acting on such a row asks the register again, and says why not.
        escolher(h->lista, 700);
        teste::clicar(h->btn_abrir_pdf);
        ASSERT_EQ(dialogos.caixas.size(), 2u);
        EXPECT_EQ(dialogos.caixas[1].texto, "database is locked");
    }
    // Free again: the row is there for the action (its PDF is not: the box
    // names the path it was written to), and a new listing shows it.
    teste::clicar(h->btn_abrir_pdf);
    ASSERT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_EQ(dialogos.caixas[2].texto, "Arquivo não encontrado:\n" + QDir::toNativeSeparators("/c/700.pdf"));
    // The rows that failed to load are not filled in by the action above; listing again is what
    // reads them afresh.
    h->listar();
    EXPECT_EQ(celula(h->lista, 700, 0), "N-700");
    EXPECT_EQ(dialogos.caixas.size(), 3u);
}

// One certificate with two files. Both are checked in one box, and a change to either part is
// enough for a warning, shown here by altering the XML alone.
TEST(HistoricoDcc, TheIntegrityCheckSaysHowTheDccStandsBesideThePdf)
{
    const teste::DialogosRoteirizados dialogos;
    BancoTemporario banco;
    banco.executar(BancoTemporario::esquema());
    const QTemporaryDir pasta;
    // Opening with WriteOnly replaces the old content, so the second call on the XML swaps it
    // entirely. The QFile closes on leaving the lambda, so the hashes taken afterwards see the
    // full bytes.
    const auto escrever = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString pdf = pasta.filePath("0001.pdf");
    const QString dcc = pasta.filePath("0001.xml");
    escrever(pdf, "%PDF-1.3\n%%EOF\n");
    escrever(dcc, "<dcc/>");
    const RegistroCertificados registro(banco.pasta());
    CertificadoEmitido c;
    c.n_certificado = "0001";
    c.caminho_pdf = pdf;
    c.gravado_em = "2026-03-05T10:00:00";
    // The row is first reserved and then completed under the same id, which is when the paths and
    // hashes of both files are recorded.
    const qint64 id = registro.reservar(c, false).linha.id_certificado;
    registro.completar(id, pdf, sha256_arquivo(pdf), c.gravado_em, dcc, sha256_arquivo(dcc));

    QWidget dono;
    dono.show();
    auto* janela = new QWidget(&dono, Qt::Window);
    auto* h = new CertificadosEmitidos_ux(
        janela, [](const QString&) {}, [](const QUrl&) { return true; }, banco.pasta());
    escolher(h->lista, 0);
    teste::clicar(h->btn_integridade);
    // Rewritten between two clicks on the same selected row. The second check must read the file
    // again, as a result kept from the first would still say it is intact.
    escrever(dcc, "<dcc>mudado</dcc>");
    teste::clicar(h->btn_integridade);
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::informacao);
    EXPECT_EQ(dialogos.caixas[0].texto, "Íntegro\n" + pdf + "\n\nDCC (XML): Íntegro\n" + dcc);
    EXPECT_EQ(dialogos.caixas[1].tipo, TipoCaixa::aviso);
    EXPECT_EQ(dialogos.caixas[1].texto,
              "Íntegro\n" + pdf + "\n\nDCC (XML): Alterado desde a emissão\n" + dcc);
    delete janela;
}
