// The window "Banco de dados": the choice saved and shown again, the
// connection tested against the local file, the test's own PostgreSQL, a
// server that is not there and one without the program's tables; the one
// box at start for a server that does not answer; the password asked
// through the boxes.

#include "core/arquivos.h"
#include "core/preferencias.h"
#include "registry/banco_clientes.h"
#include "registry/banco_dados.h"
#include "registry/escolha_banco.h"
#include "registry/falha_banco.h"
#include "registry_ux/banco_dados_ux.h"
#include "registry_ux/clientes_ux.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"
#include "support/servidor_postgresql.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qpc;
using teste::BancoTemporario;
using teste::ServidorPostgresql;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Fixture for the window's tests: a temporary folder with a fresh schema stands in for the install
// folder, `principal` owns the dialog, and the message boxes are recorded instead of waiting for a
// user. A test opens the window with abrir(), fills it with preencher(), and takes each box it
// caused with caixa_unica().
class BancoDadosJanela : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp.executar(BancoTemporario::esquema());
        definir_local_instalado(tmp.pasta());
        principal.show();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test whose window has already closed itself
        // ends the same way. The dialog has to go here, before the members it depends on are
        // destroyed.
        delete janela.data();
        // The install folder is set for the whole process, so it must not stay on this test's
        // folder for the next one.
        definir_local_instalado(QString());
    }

    // On its indicator: a radio button takes clicks on its circle and label
    // only, not across the whole width the layout gives it.
    static void marcar(QRadioButton* r)
    {
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
    }

    // Can be called repeatedly: an earlier window is deleted first. The reference it returns
    // dangles after the next call or once the window closes, so later steps go through `janela`.
    Banco_dados_ux& abrir()
    {
        delete janela.data();
        janela = abrir_banco_dados(&principal, tmp.pasta());
        EXPECT_TRUE(janela->isVisible());
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(janela.data()));
        return *janela;
    }

    void preencher(const QString& host, const QString& porta, const QString& banco, const QString& usuario)
    {
        // The server option comes first because the fields are disabled while the local file is
        // chosen. The SSL mode is left as it stands.
        marcar(janela->opcao_servidor);
        for (auto [campo, texto] :
             {std::pair{janela->campo_host, host}, std::pair{janela->campo_porta, porta},
              std::pair{janela->campo_banco, banco}, std::pair{janela->campo_usuario, usuario}}) {
            // Filling the same window twice, as the loop over connection cases does, must replace
            // the old text rather than add to it. An empty argument therefore leaves the field
            // empty.
            campo->clear();
            teste::digitar(campo, texto);
        }
    }

    // The one box shown, and the record starts afresh.
    teste::CaixaMostrada caixa_unica()
    {
        EXPECT_EQ(dialogos.caixas.size(), 1u);
        // The expectation above does not stop the test, so with no box recorded an empty one is
        // returned instead of reading the front of an empty list. The box is copied because the
        // list is cleared next.
        teste::CaixaMostrada c = dialogos.caixas.empty() ? teste::CaixaMostrada{} : dialogos.caixas.front();
        dialogos.caixas.clear();
        return c;
    }

    // Declared first and so destroyed last, after the windows that use its folder.
    BancoTemporario tmp;
    QWidget principal;
    teste::DialogosRoteirizados dialogos;
    // Turns null when the dialog is deleted, which is how a test sees that saving closed it and
    // that a refused save did not.
    QPointer<Banco_dados_ux> janela;
};

} // namespace

TEST_F(BancoDadosJanela, TheChoiceIsSavedAndShownAgainAndTheServerFieldsFollowIt)
{
    Banco_dados_ux& j = abrir();
    EXPECT_TRUE(j.opcao_local->isChecked());
    EXPECT_FALSE(j.campo_host->isEnabled());
    EXPECT_FALSE(j.campo_usuario->isEnabled());
    preencher("servidor.lab", "5433", "qpc80", "técnico");
    EXPECT_TRUE(j.campo_host->isEnabled());
    ASSERT_TRUE(j.campo_ssl);
    j.campo_ssl->setCurrentText("require");
    QTest::mouseClick(j.botao_salvar, Qt::LeftButton);
    EXPECT_TRUE(dialogos.caixas.empty());
    // Closed and gone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !janela; }));
    // The saved choice comes back as a libpq connection string with each value in single quotes.
    // For the local file the same call returns an empty string, which the later checks rely on.
    EXPECT_EQ(conexao_escolhida(),
              "host='servidor.lab' port='5433' dbname='qpc80' user='técnico' sslmode='require'");

    // `j` refers to a window that is gone by now, so the reopened one gets its own reference.
    Banco_dados_ux& de_novo = abrir();
    EXPECT_TRUE(de_novo.opcao_servidor->isChecked());
    EXPECT_EQ(de_novo.campo_host->text(), "servidor.lab");
    EXPECT_EQ(de_novo.campo_usuario->text(), "técnico");
    EXPECT_EQ(de_novo.campo_ssl->currentText(), "require");
    // Back to the local file; "Cancelar" keeps what was saved.
    marcar(de_novo.opcao_local);
    QTest::mouseClick(de_novo.botao_cancelar, Qt::LeftButton);
    // The local file was marked but then cancelled, so the server saved earlier must still be the
    // choice.
    EXPECT_FALSE(conexao_escolhida().isEmpty());
    marcar(abrir().opcao_local);
    QTest::mouseClick(janela->botao_salvar, Qt::LeftButton);
    EXPECT_TRUE(conexao_escolhida().isEmpty());

    // A server without a name is not saved.
    abrir();
    // Only the database name is given, and the missing server name alone has to stop the save. The
    // window stays open for correction and the local choice saved just before remains.
    preencher("", "", "qpc80", "");
    QTest::mouseClick(janela->botao_salvar, Qt::LeftButton);
    const teste::CaixaMostrada c = caixa_unica();
    EXPECT_EQ(c.tipo, TipoCaixa::erro);
    EXPECT_EQ(c.texto, "Informe o servidor PostgreSQL (nome ou endereço).");
    EXPECT_TRUE(janela);
    EXPECT_TRUE(conexao_escolhida().isEmpty());
}

TEST_F(BancoDadosJanela, TestingTheConnectionSaysWhatAnswered)
{
    Banco_dados_ux& j = abrir();
    EXPECT_TRUE(j.testar_conexao());
    teste::CaixaMostrada c = caixa_unica();
    EXPECT_EQ(c.tipo, TipoCaixa::informacao);
    EXPECT_EQ(c.titulo, "Banco de dados");
    // The file name follows the folder directly, so the temporary folder's text already ends in a
    // separator. The server's folder does not, hence the explicit slash further down.
    EXPECT_EQ(c.texto, "O banco local " + tmp.pasta() + "QPC80.db está disponível.");

    // Declares `servidor`. The check of the local file stands before it because it needs no
    // server.
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const auto nome_do_banco = [](const QString& conexao) {
        // Takes what lies between "dbname=" and the next space: "host=/tmp/x dbname=abc user=u"
        // gives "abc". It holds for an unquoted name without spaces.
        return conexao.section("dbname=", 1).section(' ', 0, 0);
    };
    const struct {
        QString banco; // empty: a server that is not there
        TipoCaixa tipo;
        std::string texto;
    } casos[] = {
        {nome_do_banco(servidor->banco_novo()), TipoCaixa::informacao,
         "Conexão com o servidor PostgreSQL " + servidor->pasta().toStdString() + ":5432 (banco "},
        {nome_do_banco(servidor->banco_vazio()), TipoCaixa::erro, "crie-as com criar-banco --postgresql"},
        {"", TipoCaixa::erro,
         "Não foi possível conectar ao servidor PostgreSQL " + servidor->pasta().toStdString() +
             "/sem-servidor"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        // The host is a folder, in which libpq looks for a Unix-domain socket named after the
        // port. A subfolder without such a socket gives a failed connection with no network
        // involved.
        preencher(caso.banco.isEmpty() ? servidor->pasta() + "/sem-servidor" : servidor->pasta(), "5432",
                  caso.banco.isEmpty() ? "qpc80" : caso.banco, "qpc80");
        QTest::mouseClick(j.botao_testar, Qt::LeftButton);
        c = caixa_unica();
        EXPECT_EQ(c.tipo, caso.tipo);
        EXPECT_THAT(c.texto.toStdString(), HasSubstr(caso.texto));
    }
    // Testing saves nothing.
    EXPECT_TRUE(conexao_escolhida().isEmpty());
}

TEST_F(BancoDadosJanela, AServerThatDoesNotAnswerAtStartIsOneBoxAndTheClientsAreNotReadFromTheFile)
{
    // Local: nothing to say.
    verificar_banco_no_inicio(&principal);
    EXPECT_TRUE(dialogos.caixas.empty());

    QPC80_SERVIDOR_OU_PULAR(servidor);
    // This client exists in the local file alone, so a silent fall back to the file would have
    // something to show.
    BancoClientes(tmp.pasta()).conectar().adicionar("Só no arquivo", "Rua 1");
    EscolhaBanco e;
    e.servidor = true;
    e.host = servidor->pasta() + "/sem-servidor";
    e.banco = "qpc80";
    e.usuario = "qpc80";
    salvar_escolha(e);
    verificar_banco_no_inicio(&principal);
    teste::CaixaMostrada c = caixa_unica();
    EXPECT_EQ(c.tipo, TipoCaixa::erro);
    EXPECT_EQ(c.dono, &principal);
    EXPECT_EQ(c.titulo, "Banco de dados");
    // The comparison stops at the colon, since the reason that follows is the connection library's
    // own wording.
    EXPECT_THAT(c.texto.toStdString(), StartsWith("Não foi possível conectar ao servidor PostgreSQL " +
                                                  e.host.toStdString() + " (banco qpc80): "));

    // The client dialog then fails to open rather than showing the file's.
    FichaCalibracao ficha;
    Clientes_ux* clientes = abrir_clientes(&principal, ficha);
    QPointer<QWidget> janela_clientes = clientes->janela();
    EXPECT_FALSE(clientes->construido());
    // When the client dialog cannot be built, the failure's text is in the box's title, not in its
    // body.
    c = caixa_unica();
    EXPECT_THAT(c.titulo.toStdString(), HasSubstr("Não foi possível conectar ao servidor PostgreSQL"));
    delete janela_clientes.data();

    // A server that answers says nothing.
    const QString conexao = servidor->banco_novo();
    e.host = servidor->pasta();
    // The user stays as set above; just the folder and the database change to ones that answer.
    e.banco = conexao.section("dbname=", 1).section(' ', 0, 0);
    salvar_escolha(e);
    verificar_banco_no_inicio(&principal);
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(BancoDadosJanela, ThePasswordTheFileLacksIsAskedThroughTheBoxesAndNeverSaved)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QTemporaryDir pasta;
    // libpq would otherwise look for a password in the user's own password file and might not need
    // to ask. Pointing it at a file that does not exist makes the request certain, so this
    // precedes the first connection.
    qputenv("PGPASSFILE", QFile::encodeName(pasta.filePath("nenhum")));
    pedir_senha_pelas_caixas();
    const QString conexao = ServidorPostgresql::conexao_com_senha(servidor->banco_novo());
    // No text stands for a request the user gives up: the connection then fails with FalhaBanco
    // instead of asking again.
    dialogos.digitar(std::nullopt);
    EXPECT_THROW(BancoClientes(banco_servidor(conexao)).conectar(), FalhaBanco);
    dialogos.digitar(teste::SENHA_DE_TESTE);
    EXPECT_NO_THROW(BancoClientes(banco_servidor(conexao)).conectar().listar());
    // Two attempts made two requests, so the listing after the second connection did not ask once
    // more. The assertion also guards the index used below.
    ASSERT_EQ(dialogos.textos_pedidos.size(), 2u);
    EXPECT_EQ(dialogos.textos_pedidos[1].titulo, "Banco de dados");
    EXPECT_THAT(dialogos.textos_pedidos[1].texto.toStdString(),
                StartsWith("Senha do servidor PostgreSQL " + servidor->pasta().toStdString()));
    // Nothing of it in the program's settings.
    preferencias_programa().sync();
    QFile ini(preferencias_programa().fileName());
    if (ini.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(ini.readAll().contains(teste::SENHA_DE_TESTE.toUtf8()));
    }
    // The password request and the environment variable both belong to the process, so they are
    // undone for the tests that follow.
    definir_pedido_senha(nullptr);
    qunsetenv("PGPASSFILE");
}
