/*
 * Drives the client dialog as a user does, with clicks, keys and its real menu, and compares what
 * it shows with what a separate connection reads from the database file. Each test starts from a
 * temporary database holding the same three clients and moves the dialog between browsing and its
 * add, change and search modes. Message boxes are scripted: answers are queued before the action
 * that asks, and the boxes shown are recorded. A helper checks a single box and clears the record,
 * so an unexpected second box fails the next check. Closing is observed through a guarded pointer
 * to the window.
 */
#include "core/ficha_calibracao.h"
#include "registry/banco_clientes.h"
#include "registry_ux/clientes_ux.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace qpc;
using teste::BancoTemporario;
using teste::CaixaMostrada;

namespace {

// Tests refer to these rows by position, and listings return them in this order, so reordering
// them breaks expectations. The apostrophe, the percent sign and the accents are there to show
// that such text is stored and listed unchanged.
const std::vector<std::pair<QString, QString>> semeados = {
    {"JOAO SILVA", "Rua A, 1"},
    {"Metrologia d'Ajuda", "Av. 100% Brasil"},
    {"São Pedro Ltda", "Praça da Sé"},
};

// Keeps two handles on the dialog: `d` for its controls and `janela` for its window. After a close
// the tests look only at `janela`, which turns null when the window is deleted.
class Clientes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table has to exist before the clients are added. Adding them does not depend on the
        // install folder, because banco() is given the temporary folder itself.
        tmp.executar(BancoTemporario::esquema());
        for (const auto& [nome, endereco] : semeados)
            banco().conectar().adicionar(nome, endereco);
        definir_local_instalado(tmp.pasta());
        principal.show();
    }

    void TearDown() override
    {
        // Harmless when the test has closed the window already, since the pointer is null then.
        delete janela.data();
        definir_local_instalado(QString());
    }

    // A new object for each call, apart from the one the dialog uses, so the tests see what was
    // really stored and not what the dialog remembers.
    BancoClientes banco() const { return BancoClientes(tmp.pasta()); }

    // Does not close an earlier window: a test that opens several in a loop must delete or close
    // each one before the next call.
    Clientes_ux& abrir()
    {
        d = abrir_clientes(&principal, ficha);
        janela = d->janela();
        // Shown, and so holding its grab, before the event loop runs again.
        EXPECT_TRUE(janela->isVisible());
        // Checked before any event is processed: the main window must be blocked from the moment
        // the call returns.
        EXPECT_EQ(QApplication::activeModalWidget(), janela.data());
        janela->activateWindow();
        // Its own activation, not its owner's: a window counts as active
        // while its transient parent is, and under Wine the owner's
        // activation arrives after the dialog has been shown.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == janela.data(); }));
        return *d;
    }

    // Column 1 holds the name; column 0 is the registration number and column 2 the address. The
    // names come in the order of the list's model, so comparisons also cover the sequence of rows.
    QStringList nomes_na_lista() const
    {
        QStringList n;
        const QAbstractItemModel* m = d->lista->model();
        for (int i = 0; i < m->rowCount(); ++i)
            n << m->index(i, 1).data().toString();
        return n;
    }
    QStringList nomes_no_banco() const
    {
        QStringList n;
        for (const Cliente& c : banco().conectar().listar())
            n << c.des_cliente;
        return n;
    }

    void clicar(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // visualRect() answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the view. The row must be within the visible part of the list for its centre to be a
    // place that can be clicked.
    void selecionar(int linha)
    {
        QTreeView* lista = d->lista;
        const QRect r = lista->visualRect(lista->model()->index(linha, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    }
    void enter(QLineEdit* campo) { QTest::keyClick(campo, Qt::Key_Return); }
    // Works through key events, as a user would, so the field must be editable: call it once a
    // mode has been entered.
    void apagar_e_digitar(QLineEdit* campo, const QString& texto)
    {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        teste::digitar(campo, texto);
    }

    // One box and its texts; the record of boxes starts afresh.
    void caixa_unica(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto)
    {
        // A failed assertion leaves this helper but not the test that called it. It is fatal here
        // because the next line reads the first box.
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        const CaixaMostrada& c = dialogos.caixas.front();
        EXPECT_EQ(c.tipo, tipo);
        EXPECT_EQ(c.dono, dono);
        EXPECT_EQ(c.titulo, titulo);
        EXPECT_EQ(c.texto, texto);
        // `c` refers into this list, so clearing must follow the last use of it.
        dialogos.caixas.clear();
    }

    // Browse state: nothing to execute or cancel, fields read-only.
    void navegando(const QString& id, const QString& nome, const QString& endereco)
    {
        // The arguments are the texts expected in the fields: the selected client's, or empty ones
        // when no row is picked.
        EXPECT_FALSE(d->botao_executar->isEnabled());
        EXPECT_FALSE(d->botao_cancelar->isEnabled());
        for (QPushButton* b :
             {d->botao_resetar, d->botao_alterar, d->botao_deletar, d->botao_procurar, d->botao_novo})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        EXPECT_EQ(d->campo_id->text(), id);
        EXPECT_EQ(d->campo_nome->text(), nome);
        EXPECT_EQ(d->campo_endereco->text(), endereco);
        for (QLineEdit* campo : {d->campo_id, d->campo_nome, d->campo_endereco})
            EXPECT_TRUE(campo->isReadOnly());
    }
    void em_modo(Clientes_ux::Acao acao)
    {
        // The action alone does not prove that a mode is active, since it keeps its value after a
        // successful save. The buttons and the read-only flags are therefore checked with it.
        EXPECT_EQ(d->acao_executar(), acao);
        EXPECT_TRUE(d->botao_executar->isEnabled());
        EXPECT_TRUE(d->botao_cancelar->isEnabled());
        for (QPushButton* b :
             {d->botao_resetar, d->botao_alterar, d->botao_deletar, d->botao_procurar, d->botao_novo})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        // The registration number cannot be edited in any of the modes, not even when searching.
        EXPECT_TRUE(d->campo_id->isReadOnly());
        EXPECT_FALSE(d->campo_nome->isReadOnly());
        EXPECT_FALSE(d->campo_endereco->isReadOnly());
    }

    // Members are destroyed in reverse order, so the scripted boxes outlast the windows that could
    // show one, and the calibration record outlasts the main window.
    teste::DialogosRoteirizados dialogos;
    BancoTemporario tmp;
    FichaCalibracao ficha;
    QWidget principal;
    Clientes_ux* d = nullptr;
    QPointer<QWidget> janela;
};

// Gathers the texts of labels and buttons at every depth below the window. Labels come before
// buttons whatever the layout, so the result suits a search for a text, not a check of positions.
QStringList textos_de(const QWidget* janela)
{
    QStringList t;
    for (const QLabel* l : janela->findChildren<QLabel*>())
        t << l->text();
    for (const QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        t << b->text();
    return t;
}

} // namespace

TEST_F(Clientes, OpensModalFixedSizeInTheBrowseStateWithEveryClient)
{
    // Centred over the main window, wherever that stands.
    principal.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(150, 100, -50, -20));
    abrir();
    // The test screen is narrower than the window: across, it stays on screen.
    // The frame is not known before the window is shown: a title bar's
    // height of play.
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect onde = janela->frameGeometry();
    // The main window was given margins of 150 and 50 pixels across and 100 and 20 down, which
    // puts its centre 50 to the right of and 40 below the screen's. A dialog centred on the screen
    // instead would be about 40 off vertically and fail the limit of 20.
    EXPECT_LE(std::abs(onde.center().y() - principal.frameGeometry().center().y()), 20) << onde.y();
    // A window 1000 pixels wide cannot be centred on a screen of 800, so there its left edge has
    // to meet the screen's.
    if (onde.width() < tela.width())
        EXPECT_LE(std::abs(onde.center().x() - principal.frameGeometry().center().x()), 20) << onde.x();
    else
        EXPECT_EQ(onde.left(), tela.left());
    EXPECT_EQ(janela->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(janela->isWindow());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), "Cliente");
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    EXPECT_EQ(d->lista->model()->index(1, 2).data().toString(), "Av. 100% Brasil");
    navegando("", "", "");
    // The entry is "Cliente" padded with 35 spaces, 42 characters in all, and the padding is part
    // of the expected text.
    EXPECT_EQ(d->acao_como_cliente->text(), "Cliente" + QString(35, ' '));
    EXPECT_EQ(d->acao_como_solicitante->text(), "solicitante");

    // Before any mode, Return in a field does nothing.
    for (QLineEdit* campo : {d->campo_id, d->campo_nome, d->campo_endereco})
        enter(campo);
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nomes_no_banco().size(), static_cast<int>(semeados.size()));

    clicar(d->botao_fechar);
    // The close leaves the deletion to a posted event. Sending that event here carries it out at
    // once, without going back to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

TEST_F(Clientes, LanguageComesFromTheLastRowOfIdiomaAndSomeTextsStayPortuguese)
{
    struct Caso {
        // The rows to insert, written as an SQL list. Their order matters: Portuguese followed by
        // English opens in English, and the reverse opens in Portuguese.
        const char* idiomas;
        const char* titulo;
        const char* executar;
        const char* cabecalho;
    };
    const Caso casos[] = {
        {"('pt_BR')", "Cliente", "Executar", "Registro N\u00B0"},
        {"('pt_BR'), ('en_US')", "Client", "Execute", "Registration number"},
        {"('en_US'), ('pt_BR')", "Cliente", "Executar", "Registro N\u00B0"},
        // No row, or a language without texts: the program's own language.
        {"", "Cliente", "Executar", "Registro N\u00B0"},
        {"('es_ES')", "Cliente", "Executar", "Registro N\u00B0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idiomas);
        // Each case has its own database. It is destroyed at the end of the round, after the
        // window that reads it has been deleted.
        const BancoTemporario outro;
        outro.executar(BancoTemporario::esquema(c.idiomas));
        definir_local_instalado(outro.pasta());
        abrir();
        EXPECT_EQ(janela->windowTitle(), c.titulo);
        EXPECT_EQ(d->botao_executar->text(), c.executar);
        EXPECT_EQ(d->lista->model()->headerData(0, Qt::Horizontal).toString(), c.cabecalho);
        const QStringList textos = textos_de(janela);
        // Expected in every case, the English one included: these texts do not follow the
        // language.
        for (const QString& fixo :
             {QStringLiteral("CLIENTE/SOLICITANTE"), QStringLiteral("(*) - Preenchimento obrigatório"),
              QStringLiteral("Adicionar a calibração como...")})
            EXPECT_TRUE(textos.contains(fixo)) << fixo.toStdString();
        // Something stands before the word on this button, so just the ending is compared.
        EXPECT_TRUE(d->botao_fechar->text().endsWith(" Fechar"));
        delete janela.data();
    }
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(Clientes, OpeningFailuresShowTheEnginesText)
{
    struct Caso {
        const char* nome;
        // Brings the new database into the state that must fail. The first case does nothing, so
        // there is no file to open.
        std::function<void(const BancoTemporario&)> preparar;
        const char* titulo;
        const char* texto;
        bool construido;
    };
    // The cases follow the order in which opening proceeds: open the file, read the language,
    // build the window, list the clients. A failure in the first two steps puts the engine's text
    // in the title and leaves the window empty; a failed listing comes after the window is built
    // and has the ordinary title "Erro".
    const Caso casos[] = {
        {"missing", [](const BancoTemporario&) {}, "unable to open database file", "", false},
        {"no tables", [](const BancoTemporario& b) { b.executar("CREATE TABLE X (y);"); },
         "no such table: IDIOMA", "", false},
        {"not a database",
         [](const BancoTemporario& b) { b.copiar_de(QPC80_FIXTURES "/registro/nao_e_banco.db"); },
         "file is not a database", "", false},
        {"no clients table",
         [](const BancoTemporario& b) {
             // The language can be read here, so opening gets as far as the client list before it
             // fails.
             b.executar("CREATE TABLE IDIOMA (i); INSERT INTO IDIOMA VALUES ('pt_BR');");
         },
         "Erro", "no such table: CLIENTE", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const BancoTemporario outro;
        c.preparar(outro);
        definir_local_instalado(outro.pasta());
        // Over the dialog, already on screen above the main window.
        bool dono_visivel = false;
        QRect onde;
        // Runs while the box is being shown. Looking at the dialog after abrir() would not tell
        // whether it was already on screen when the box appeared.
        dialogos.ao_mostrar = [&](const CaixaMostrada& caixa) {
            dono_visivel = caixa.dono->isVisible();
            onde = caixa.dono->geometry();
        };
        abrir();
        // The function holds references to variables of this round, so it must not outlive them.
        dialogos.ao_mostrar = nullptr;
        EXPECT_TRUE(dono_visivel);
        EXPECT_TRUE(principal.geometry().contains(onde.center()));
        caixa_unica(TipoCaixa::erro, janela, c.titulo, c.texto);
        EXPECT_EQ(d->construido(), c.construido);
        // Built or empty, the window holds its grab until it is closed.
        EXPECT_EQ(janela->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(janela->isVisible());
        // A built window has a list with no rows; one that was not built has no child widgets at
        // all, so `d->lista` must not be touched in that case.
        if (c.construido)
            EXPECT_EQ(d->lista->model()->rowCount(), 0);
        else
            EXPECT_TRUE(janela->findChildren<QWidget*>().isEmpty());
        delete janela.data();
    }
}

TEST_F(Clientes, AddNeedsBothFieldsThenStoresExactlyWhatWasTyped)
{
    abrir();
    clicar(d->botao_novo);
    em_modo(Clientes_ux::Acao::adicionar);
    teste::digitar(d->campo_nome, "Laboratório O'Neil \"50%\"");
    clicar(d->botao_executar);
    // Boxes in add mode belong to the main window, while those about changing, deleting or
    // searching belong to the dialog. The owner is checked along with the text.
    caixa_unica(TipoCaixa::erro, &principal, "Informação", "Faltam parâmetros a serem preenchidos");
    em_modo(Clientes_ux::Acao::adicionar);
    EXPECT_EQ(d->campo_nome->text(), "Laboratório O'Neil \"50%\"");

    teste::digitar(d->campo_endereco, "Rua São João, 5");
    // Return in a field does the same as the execute button. The name is still there from the
    // refused attempt, so the address was all that was missing.
    enter(d->campo_endereco);
    caixa_unica(TipoCaixa::informacao, &principal, "Informação", "Adicionado com sucesso");
    const std::vector<Cliente> linhas = banco().conectar().listar();
    // Fatal because the last row is read next. The new client is expected at the end of the
    // listing, after the three seeded ones.
    ASSERT_EQ(linhas.size(), semeados.size() + 1);
    EXPECT_EQ(linhas.back().des_cliente, "Laboratório O'Neil \"50%\"");
    EXPECT_EQ(linhas.back().end_cliente, "Rua São João, 5");
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    navegando("", "", "");

    // The insert refused by the engine: its text, the mode and the typed text stay.
    tmp.executar(
        "CREATE TRIGGER recusa BEFORE INSERT ON CLIENTE BEGIN SELECT RAISE(ABORT, 'recusado'); END;");
    clicar(d->botao_novo);
    teste::digitar(d->campo_nome, "Outro");
    teste::digitar(d->campo_endereco, "Rua B");
    enter(d->campo_nome);
    // RAISE(ABORT) makes SQLite refuse the INSERT with exactly the message given in the trigger,
    // and that message has to reach the user unchanged.
    caixa_unica(TipoCaixa::erro, &principal, "Erro", "recusado");
    em_modo(Clientes_ux::Acao::adicionar);
    EXPECT_EQ(d->campo_nome->text(), "Outro");
    EXPECT_EQ(nomes_no_banco().size(), static_cast<int>(semeados.size()) + 1);
}

TEST_F(Clientes, SelectFillsTheFieldsAndChangeSavesTheRow)
{
    abrir();
    clicar(d->botao_alterar);
    caixa_unica(TipoCaixa::erro, janela, "Erro", "Selecione um registro antes de alterar");
    // The refusal leaves the focus in the name field although no mode was entered.
    EXPECT_EQ(janela->focusWidget(), d->campo_nome);
    navegando("", "", "");

    // The list shows the clients in the database's order, so row 1 on screen is element 1 here,
    // "Metrologia d'Ajuda".
    const Cliente alvo = banco().conectar().listar()[1];
    selecionar(1);
    navegando(alvo.id_cliente, alvo.des_cliente, alvo.end_cliente);
    clicar(d->botao_alterar);
    em_modo(Clientes_ux::Acao::alterar);
    EXPECT_EQ(d->campo_nome->text(), alvo.des_cliente);
    apagar_e_digitar(d->campo_nome, "Metrologia Ação");
    enter(d->campo_nome);
    caixa_unica(TipoCaixa::informacao, janela, "Informação", "Atualizado com sucesso");
    const std::vector<Cliente> linhas = banco().conectar().listar();
    EXPECT_EQ(linhas[1].id_cliente, alvo.id_cliente);
    EXPECT_EQ(linhas[1].des_cliente, "Metrologia Ação");
    // The address was not edited and must survive the update, and the neighbouring row must not
    // change: the update applies to the selected number alone.
    EXPECT_EQ(linhas[1].end_cliente, alvo.end_cliente);
    EXPECT_EQ(linhas[0].des_cliente, semeados[0].first);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    navegando("", "", "");

    // Return keeps the mode last entered: with the fields emptied it asks for them.
    enter(d->campo_endereco);
    caixa_unica(TipoCaixa::erro, janela, "Informação", "Faltam parâmetros a serem preenchidos");

    // The row deleted meanwhile by another program: a failure, and the edit stays.
    selecionar(0);
    // Read from the field while the row is selected, so the statement below deletes exactly the
    // client being edited.
    const QString id = d->campo_id->text();
    clicar(d->botao_alterar);
    apagar_e_digitar(d->campo_nome, "Editado");
    tmp.executar("DELETE FROM CLIENTE WHERE id_cliente = " + id + ";");
    clicar(d->botao_executar);
    // An UPDATE that matches no row is not an error for the engine, so this message has to come
    // from noticing that nothing was changed.
    caixa_unica(TipoCaixa::erro, janela, "Erro", "Não há registro com o parâmetro informado");
    em_modo(Clientes_ux::Acao::alterar);
    EXPECT_EQ(d->campo_nome->text(), "Editado");
}

TEST_F(Clientes, DeleteAsksFirstAndOnlyYesDeletes)
{
    abrir();
    clicar(d->botao_deletar);
    caixa_unica(TipoCaixa::erro, janela, "Erro", "Selecione um registro antes de deletar");

    const QStringList antes = nomes_no_banco();
    // Both answers must leave the database and the selected row's fields as they were.
    for (const Resposta r : {Resposta::nao, Resposta::cancelar}) {
        selecionar(0);
        // Queued before the key is pressed, because the question is asked and answered within that
        // key press.
        dialogos.responder(r);
        QTest::keyClick(d->lista, Qt::Key_Delete);
        caixa_unica(TipoCaixa::pergunta_sim_nao_cancelar, janela, "Informação",
                    "Tem certeza que deseja deletar o registro?");
        EXPECT_EQ(nomes_no_banco(), antes);
        EXPECT_EQ(d->campo_nome->text(), antes[0]);
    }
    dialogos.responder(Resposta::sim);
    clicar(d->botao_deletar);
    // A deletion shows the question and then the success message, so the helper for a single box
    // does not fit here.
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, "Informação");
    EXPECT_EQ(dialogos.caixas[1].texto, "Deletado com sucesso");
    // mid(1) is the earlier list without its first name, the row selected in the last round of the
    // loop.
    EXPECT_EQ(nomes_no_banco(), antes.mid(1));
    EXPECT_EQ(nomes_na_lista(), antes.mid(1));
    navegando("", "", "");
}

TEST_F(Clientes, SearchShowsMatchesUntilReloadedOrSaysNothingWasFound)
{
    abrir();
    clicar(d->botao_procurar);
    em_modo(Clientes_ux::Acao::procurar);
    // Lower-case letters from part of the name find "JOAO SILVA". Unlike adding, a search accepts
    // an empty address.
    teste::digitar(d->campo_nome, "joao");
    clicar(d->botao_executar);
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nomes_na_lista(), QStringList{"JOAO SILVA"});
    navegando("", "", "");
    clicar(d->botao_resetar);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());

    // A typed "%" or "_" is a wildcard.
    clicar(d->botao_procurar);
    // Matches "Rua A, 1", with the percent sign standing for " A, ".
    teste::digitar(d->campo_endereco, "Rua%1");
    enter(d->campo_endereco);
    EXPECT_EQ(nomes_na_lista(), QStringList{"JOAO SILVA"});
    QTest::keyClick(d->lista, Qt::Key_Escape);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());

    clicar(d->botao_procurar);
    // The underscore stands for exactly one character, the "ã" of "São ".
    teste::digitar(d->campo_nome, "S_o ");
    enter(d->campo_nome);
    EXPECT_EQ(nomes_na_lista(), QStringList{"São Pedro Ltda"});
    QTest::keyClick(d->lista, Qt::Key_Escape);

    clicar(d->botao_procurar);
    // Both words occur among the addresses, "Rua" in "Rua A, 1" and "Brasil" in "Av. 100% Brasil",
    // but no single address has them both. The failed search then leaves the full list and the
    // browse state.
    teste::digitar(d->campo_endereco, "Rua%Brasil");
    enter(d->campo_endereco);
    caixa_unica(TipoCaixa::informacao, janela, "Informação", "Não há registro com o parâmetro informado");
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    navegando("", "", "");
}

// Each listing or search replaces the list as a whole (one reset, however
// many rows), and a row picked afterwards is the row shown, not the one that
// stood at that place before.
TEST_F(Clientes, EachListingReplacesTheRowsAtOnceAndAPickReadsTheRowShown)
{
    abrir();
    const QAbstractItemModel* m = d->lista->model();
    // The spies are attached after the window has opened, so the first listing is not counted.
    QSignalSpy reinicios(m, &QAbstractItemModel::modelReset);
    QSignalSpy insercoes(m, &QAbstractItemModel::rowsInserted);
    QSignalSpy remocoes(m, &QAbstractItemModel::rowsRemoved);
    clicar(d->botao_procurar);
    teste::digitar(d->campo_nome, "Pedro");
    clicar(d->botao_executar);
    ASSERT_EQ(nomes_na_lista(), QStringList{"São Pedro Ltda"});
    selecionar(0);
    // The search result's row 0 is the third client of the full listing. A pick that still went by
    // the earlier rows would have filled the fields with "JOAO SILVA".
    const Cliente pedro = banco().conectar().listar().at(2);
    navegando(pedro.id_cliente, pedro.des_cliente, pedro.end_cliente);
    clicar(d->botao_resetar);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    // One reset for the search and one for the reload. Single rows inserted or removed would show
    // in the next check.
    EXPECT_EQ(reinicios.count(), 2);
    EXPECT_EQ(insercoes.count() + remocoes.count(), 0);
}

TEST_F(Clientes, EscapeAndCancelLeaveAModeWithEmptyFields)
{
    abrir();
    // Both ways out start from the same draft and must end in the same state, with no question
    // asked and nothing stored.
    for (const bool com_escape : {false, true}) {
        clicar(d->botao_novo);
        teste::digitar(d->campo_nome, "Rascunho");
        if (com_escape)
            QTest::keyClick(d->campo_nome, Qt::Key_Escape);
        else
            clicar(d->botao_cancelar);
        navegando("", "", "");
    }
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nomes_no_banco().size(), static_cast<int>(semeados.size()));
}

TEST_F(Clientes, EscapeWithNothingUnderWayClosesTheWindow)
{
    abrir();
    // Each Escape first gives up what is under way: a mode, a search's
    // matches; only then does it close.
    clicar(d->botao_novo);
    QTest::keyClick(d->campo_nome, Qt::Key_Escape);
    // Fatal because the lines below use the dialog, which would be gone if this Escape had closed
    // it.
    ASSERT_FALSE(janela.isNull());
    navegando("", "", "");
    clicar(d->botao_procurar);
    teste::digitar(d->campo_nome, "joao");
    clicar(d->botao_executar);
    ASSERT_EQ(nomes_na_lista(), QStringList{"JOAO SILVA"});
    QTest::keyClick(d->lista, Qt::Key_Escape);
    ASSERT_FALSE(janela.isNull());
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());

    // A row shown in the fields is only browsing.
    d->lista->setCurrentIndex(d->lista->model()->index(0, 0));
    // Confirms that the row really filled the fields. With them empty, the Escape below would not
    // show that a row on display does not hold the window open.
    ASSERT_FALSE(d->campo_nome->text().isEmpty());
    QTest::keyClick(d->lista, Qt::Key_Escape);
    EXPECT_TRUE(teste::apagada(janela));
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(Clientes, AddToCalibrationWritesTheTwoKeysOfTheChosenRoleAndCloses)
{
    struct Caso {
        bool solicitante;
        const char* nome;
        const char* endereco;
    };
    const Caso casos[] = {{false, "nome_cliente", "endereco_cliente"},
                          {true, "solicitante", "endereco_solicitante"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both rounds use the same record. Marking every key first wipes what the previous round
        // wrote and makes a write to a wrong key visible.
        for (const QString& chave : FichaCalibracao::chaves())
            ficha.definir(chave, "antes");
        abrir();
        QAction* acao = c.solicitante ? d->acao_como_solicitante : d->acao_como_cliente;
        // Triggered with no row selected: the refusal must keep the window open.
        acao->trigger();
        caixa_unica(TipoCaixa::erro, janela, "", "Selecione um cadastro a tabela e tente novamente");
        EXPECT_TRUE(janela->isVisible());

        selecionar(2);
        // Text typed in change mode is not what is copied: the row is.
        clicar(d->botao_alterar);
        apagar_e_digitar(d->campo_nome, "Digitado");
        // Through the real menu: pick the entry once the popup is up.
        QTimer::singleShot(0, [acao] {
            // The menu runs its own event loop inside the click on the button below, so this has
            // to be scheduled before that click and fires while the menu is open. A failed
            // assertion here leaves just this function, not the test.
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acao).center());
        });
        clicar(d->botao_adicionar_como);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(janela.isNull());
        for (const QString& chave : FichaCalibracao::chaves()) {
            // The chosen role's two keys must hold the third client's stored name and address, not
            // the text "Digitado". The other keys, including those of the other role, must still
            // read "antes".
            const QString esperado = chave == c.nome       ? semeados[2].first
                                     : chave == c.endereco ? semeados[2].second
                                                           : QStringLiteral("antes");
            EXPECT_EQ(ficha.valor(chave), esperado) << chave.toStdString();
        }
        EXPECT_TRUE(dialogos.caixas.empty());
    }
}
