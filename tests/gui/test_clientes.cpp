#include "core/registro.h"
#include "registry/bancodedados.h"
#include "registry_ux/clientedb_ux.h"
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
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qpc;
using teste::BancoTemporario;
using teste::CaixaMostrada;

namespace {

const std::vector<std::pair<QString, QString>> semeados = {
    {"JOAO SILVA", "Rua A, 1"},
    {"Metrologia d'Ajuda", "Av. 100% Brasil"},
    {"São Pedro Ltda", "Praça da Sé"},
};

class Clientes : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp.executar(BancoTemporario::esquema());
        for (const auto& [nome, endereco] : semeados)
            banco().conectar().adicionar(nome, endereco);
        definir_local_instalado(tmp.pasta());
        principal.show();
    }

    void TearDown() override
    {
        delete janela.data();
        definir_local_instalado(QString());
    }

    BANCODEDADOS banco() const { return BANCODEDADOS(tmp.pasta()); }

    CLIENTEDB& abrir()
    {
        d = abrir_clientes(&principal, registro);
        janela = d->janela();
        // Shown, and so holding its grab, before the event loop runs again.
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), janela.data());
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        return *d;
    }

    QStringList nomes_na_lista() const
    {
        QStringList n;
        for (int i = 0; i < d->object_records->topLevelItemCount(); ++i)
            n << d->object_records->topLevelItem(i)->text(1);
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
    void selecionar(int linha)
    {
        QTreeWidget* lista = d->object_records;
        const QRect r = lista->visualItemRect(lista->topLevelItem(linha));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    }
    void enter(QLineEdit* campo) { QTest::keyClick(campo, Qt::Key_Return); }
    void apagar_e_digitar(QLineEdit* campo, const QString& texto)
    {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        teste::digitar(campo, texto);
    }

    // One box and its texts; the record of boxes starts afresh.
    void caixa_unica(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto)
    {
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        const CaixaMostrada& c = dialogos.caixas.front();
        EXPECT_EQ(c.tipo, tipo);
        EXPECT_EQ(c.dono, dono);
        EXPECT_EQ(c.titulo, titulo);
        EXPECT_EQ(c.texto, texto);
        dialogos.caixas.clear();
    }

    // Browse state: nothing to execute or cancel, fields read-only.
    void navegando(const QString& id, const QString& nome, const QString& endereco)
    {
        EXPECT_FALSE(d->btnExct->isEnabled());
        EXPECT_FALSE(d->btnCancel->isEnabled());
        for (QPushButton* b : {d->btnDisplay, d->btnUpdate, d->btnDelete, d->btnSearch, d->btnReset})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        EXPECT_EQ(d->entid_cliente->text(), id);
        EXPECT_EQ(d->entdes_cliente->text(), nome);
        EXPECT_EQ(d->entend_cliente->text(), endereco);
        for (QLineEdit* campo : {d->entid_cliente, d->entdes_cliente, d->entend_cliente})
            EXPECT_TRUE(campo->isReadOnly());
    }
    void em_modo(CLIENTEDB::Acao acao)
    {
        EXPECT_EQ(d->acao_executar(), acao);
        EXPECT_TRUE(d->btnExct->isEnabled());
        EXPECT_TRUE(d->btnCancel->isEnabled());
        for (QPushButton* b : {d->btnDisplay, d->btnUpdate, d->btnDelete, d->btnSearch, d->btnReset})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(d->entid_cliente->isReadOnly());
        EXPECT_FALSE(d->entdes_cliente->isReadOnly());
        EXPECT_FALSE(d->entend_cliente->isReadOnly());
    }

    teste::DialogosRoteirizados dialogos;
    BancoTemporario tmp;
    RegistroCalibracao registro;
    QWidget principal;
    CLIENTEDB* d = nullptr;
    QPointer<QWidget> janela;
};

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
    abrir();
    EXPECT_EQ(janela->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(janela->isWindow());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), "Cliente");
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    EXPECT_EQ(d->object_records->topLevelItem(1)->text(2), "Av. 100% Brasil");
    navegando("", "", "");
    EXPECT_EQ(d->acao_como_cliente->text(), "Cliente" + QString(35, ' '));
    EXPECT_EQ(d->acao_como_solicitante->text(), "solicitante");

    // Before any mode, Return in a field does nothing.
    for (QLineEdit* campo : {d->entid_cliente, d->entdes_cliente, d->entend_cliente})
        enter(campo);
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nomes_no_banco().size(), static_cast<int>(semeados.size()));

    clicar(d->btn_fechar);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

TEST_F(Clientes, LanguageComesFromTheLastRowOfIdiomaAndSomeTextsStayPortuguese)
{
    struct Caso {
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
        const BancoTemporario outro;
        outro.executar(BancoTemporario::esquema(c.idiomas));
        definir_local_instalado(outro.pasta());
        abrir();
        EXPECT_EQ(janela->windowTitle(), c.titulo);
        EXPECT_EQ(d->btnExct->text(), c.executar);
        EXPECT_EQ(d->object_records->headerItem()->text(0), c.cabecalho);
        const QStringList textos = textos_de(janela);
        for (const QString& fixo :
             {QStringLiteral("CLIENTE/SOLICITANTE"), QStringLiteral("(*) - Preenchimento obrigatório"),
              QStringLiteral("Adicionar a calibração como...")})
            EXPECT_TRUE(textos.contains(fixo)) << fixo.toStdString();
        EXPECT_TRUE(d->btn_fechar->text().endsWith(" Fechar"));
        delete janela.data();
    }
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(Clientes, OpeningFailuresShowTheEnginesText)
{
    struct Caso {
        const char* nome;
        std::function<void(const BancoTemporario&)> preparar;
        const char* titulo;
        const char* texto;
        bool construido;
    };
    const Caso casos[] = {
        {"missing", [](const BancoTemporario&) {}, "unable to open database file", "", false},
        {"no tables", [](const BancoTemporario& b) { b.executar("CREATE TABLE X (y);"); },
         "no such table: IDIOMA", "", false},
        {"not a database",
         [](const BancoTemporario& b) { b.copiar_de(QPC80_FIXTURES "/registro/nao_e_banco.db"); },
         "file is not a database", "", false},
        {"no clients table",
         [](const BancoTemporario& b) {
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
        dialogos.ao_mostrar = [&](const CaixaMostrada& caixa) {
            dono_visivel = caixa.dono->isVisible();
            onde = caixa.dono->geometry();
        };
        abrir();
        dialogos.ao_mostrar = nullptr;
        EXPECT_TRUE(dono_visivel);
        EXPECT_TRUE(principal.geometry().contains(onde.center()));
        caixa_unica(TipoCaixa::erro, janela, c.titulo, c.texto);
        EXPECT_EQ(d->construido(), c.construido);
        // Built or empty, the window holds its grab until it is closed.
        EXPECT_EQ(janela->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(janela->isVisible());
        if (c.construido)
            EXPECT_EQ(d->object_records->topLevelItemCount(), 0);
        else
            EXPECT_TRUE(janela->findChildren<QWidget*>().isEmpty());
        delete janela.data();
    }
}

TEST_F(Clientes, AddNeedsBothFieldsThenStoresExactlyWhatWasTyped)
{
    abrir();
    clicar(d->btnReset);
    em_modo(CLIENTEDB::Acao::adicionar);
    teste::digitar(d->entdes_cliente, "Laboratório O'Neil \"50%\"");
    clicar(d->btnExct);
    caixa_unica(TipoCaixa::erro, &principal, "Informação", "Faltam parâmetros a serem preenchidos");
    em_modo(CLIENTEDB::Acao::adicionar);
    EXPECT_EQ(d->entdes_cliente->text(), "Laboratório O'Neil \"50%\"");

    teste::digitar(d->entend_cliente, "Rua São João, 5");
    enter(d->entend_cliente);
    caixa_unica(TipoCaixa::informacao, &principal, "Informação", "Adicionado com sucesso");
    const std::vector<Cliente> linhas = banco().conectar().listar();
    ASSERT_EQ(linhas.size(), semeados.size() + 1);
    EXPECT_EQ(linhas.back().des_cliente, "Laboratório O'Neil \"50%\"");
    EXPECT_EQ(linhas.back().end_cliente, "Rua São João, 5");
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    navegando("", "", "");

    // The insert refused by the engine: its text, the mode and the typed text stay.
    tmp.executar(
        "CREATE TRIGGER recusa BEFORE INSERT ON CLIENTE BEGIN SELECT RAISE(ABORT, 'recusado'); END;");
    clicar(d->btnReset);
    teste::digitar(d->entdes_cliente, "Outro");
    teste::digitar(d->entend_cliente, "Rua B");
    enter(d->entdes_cliente);
    caixa_unica(TipoCaixa::erro, &principal, "Erro", "recusado");
    em_modo(CLIENTEDB::Acao::adicionar);
    EXPECT_EQ(d->entdes_cliente->text(), "Outro");
    EXPECT_EQ(nomes_no_banco().size(), static_cast<int>(semeados.size()) + 1);
}

TEST_F(Clientes, SelectFillsTheFieldsAndChangeSavesTheRow)
{
    abrir();
    clicar(d->btnUpdate);
    caixa_unica(TipoCaixa::erro, janela, "Erro", "Selecione um registro antes de alterar");
    EXPECT_EQ(janela->focusWidget(), d->entdes_cliente);
    navegando("", "", "");

    const Cliente alvo = banco().conectar().listar()[1];
    selecionar(1);
    navegando(alvo.id_cliente, alvo.des_cliente, alvo.end_cliente);
    clicar(d->btnUpdate);
    em_modo(CLIENTEDB::Acao::alterar);
    EXPECT_EQ(d->entdes_cliente->text(), alvo.des_cliente);
    apagar_e_digitar(d->entdes_cliente, "Metrologia Ação");
    enter(d->entdes_cliente);
    caixa_unica(TipoCaixa::informacao, janela, "Informação", "Atualizado com sucesso");
    const std::vector<Cliente> linhas = banco().conectar().listar();
    EXPECT_EQ(linhas[1].id_cliente, alvo.id_cliente);
    EXPECT_EQ(linhas[1].des_cliente, "Metrologia Ação");
    EXPECT_EQ(linhas[1].end_cliente, alvo.end_cliente);
    EXPECT_EQ(linhas[0].des_cliente, semeados[0].first);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    navegando("", "", "");

    // Return keeps the mode last entered: with the fields emptied it asks for them.
    enter(d->entend_cliente);
    caixa_unica(TipoCaixa::erro, janela, "Informação", "Faltam parâmetros a serem preenchidos");

    // The row deleted meanwhile by another program: a failure, and the edit stays.
    selecionar(0);
    const QString id = d->entid_cliente->text();
    clicar(d->btnUpdate);
    apagar_e_digitar(d->entdes_cliente, "Editado");
    tmp.executar("DELETE FROM CLIENTE WHERE id_cliente = " + id + ";");
    clicar(d->btnExct);
    caixa_unica(TipoCaixa::erro, janela, "Erro", "Não há registro com o parâmetro informado");
    em_modo(CLIENTEDB::Acao::alterar);
    EXPECT_EQ(d->entdes_cliente->text(), "Editado");
}

TEST_F(Clientes, DeleteAsksFirstAndOnlyYesDeletes)
{
    abrir();
    clicar(d->btnDelete);
    caixa_unica(TipoCaixa::erro, janela, "Erro", "Selecione um registro antes de deletar");

    const QStringList antes = nomes_no_banco();
    for (const Resposta r : {Resposta::nao, Resposta::cancelar}) {
        selecionar(0);
        dialogos.responder(r);
        QTest::keyClick(d->object_records, Qt::Key_Delete);
        caixa_unica(TipoCaixa::pergunta_sim_nao_cancelar, janela, "Informação",
                    "Tem certeza que deseja deletar o registro?");
        EXPECT_EQ(nomes_no_banco(), antes);
        EXPECT_EQ(d->entdes_cliente->text(), antes[0]);
    }
    dialogos.responder(Resposta::sim);
    clicar(d->btnDelete);
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, "Informação");
    EXPECT_EQ(dialogos.caixas[1].texto, "Deletado com sucesso");
    EXPECT_EQ(nomes_no_banco(), antes.mid(1));
    EXPECT_EQ(nomes_na_lista(), antes.mid(1));
    navegando("", "", "");
}

TEST_F(Clientes, SearchShowsMatchesUntilReloadedOrSaysNothingWasFound)
{
    abrir();
    clicar(d->btnSearch);
    em_modo(CLIENTEDB::Acao::procurar);
    teste::digitar(d->entdes_cliente, "joao");
    clicar(d->btnExct);
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nomes_na_lista(), QStringList{"JOAO SILVA"});
    navegando("", "", "");
    clicar(d->btnDisplay);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());

    // A typed "%" or "_" is a wildcard.
    clicar(d->btnSearch);
    teste::digitar(d->entend_cliente, "Rua%1");
    enter(d->entend_cliente);
    EXPECT_EQ(nomes_na_lista(), QStringList{"JOAO SILVA"});
    QTest::keyClick(d->object_records, Qt::Key_Escape);
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());

    clicar(d->btnSearch);
    teste::digitar(d->entdes_cliente, "S_o ");
    enter(d->entdes_cliente);
    EXPECT_EQ(nomes_na_lista(), QStringList{"São Pedro Ltda"});
    QTest::keyClick(d->object_records, Qt::Key_Escape);

    clicar(d->btnSearch);
    teste::digitar(d->entend_cliente, "Rua%Brasil");
    enter(d->entend_cliente);
    caixa_unica(TipoCaixa::informacao, janela, "Informação", "Não há registro com o parâmetro informado");
    EXPECT_EQ(nomes_na_lista(), nomes_no_banco());
    navegando("", "", "");
}

TEST_F(Clientes, EscapeAndCancelLeaveAModeWithEmptyFields)
{
    abrir();
    for (const bool com_escape : {false, true}) {
        clicar(d->btnReset);
        teste::digitar(d->entdes_cliente, "Rascunho");
        if (com_escape)
            QTest::keyClick(d->entdes_cliente, Qt::Key_Escape);
        else
            clicar(d->btnCancel);
        navegando("", "", "");
    }
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nomes_no_banco().size(), static_cast<int>(semeados.size()));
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
        for (const QString& chave : RegistroCalibracao::chaves())
            registro.definir(chave, "antes");
        abrir();
        QAction* acao = c.solicitante ? d->acao_como_solicitante : d->acao_como_cliente;
        acao->trigger();
        caixa_unica(TipoCaixa::erro, janela, "", "Selecione um cadastro a tabela e tente novamente");
        EXPECT_TRUE(janela->isVisible());

        selecionar(2);
        // Text typed in change mode is not what is copied: the row is.
        clicar(d->btnUpdate);
        apagar_e_digitar(d->entdes_cliente, "Digitado");
        // Through the real menu: pick the entry once the popup is up.
        QTimer::singleShot(0, [acao] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acao).center());
        });
        clicar(d->btn_adicionar_como);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(janela.isNull());
        for (const QString& chave : RegistroCalibracao::chaves()) {
            const QString esperado = chave == c.nome       ? semeados[2].first
                                     : chave == c.endereco ? semeados[2].second
                                                           : QStringLiteral("antes");
            EXPECT_EQ(registro.valor(chave), esperado) << chave.toStdString();
        }
        EXPECT_TRUE(dialogos.caixas.empty());
    }
}
