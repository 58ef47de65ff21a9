/*
 * Builds the window where the user chooses between the local database file and a PostgreSQL
 * server, tries that choice and saves it. The widgets hold the state: they are filled from the
 * saved choice and read back into a fresh value whenever the user tests or saves. The two actions
 * are independent, as testing stores nothing and saving does not connect. Two free functions serve
 * the rest of the program, one checking the chosen server and reporting a failure, the other
 * installing the box that asks for a password.
 */
#include "registry_ux/banco_dados_ux.h"

#include "core/dialogos.h"
#include "registry/banco_clientes.h"
#include "registry/banco_dados.h"
#include "registry/falha_banco.h"
#include "registry/registro_certificados.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include <stdexcept>

namespace qpc {

namespace {

const QString TITULO = QStringLiteral("Banco de dados");

// The folder matters only for the local file; a server is described entirely by the connection
// text.
std::shared_ptr<const BancoDados> banco_da_escolha(const EscolhaBanco& e, const QString& pasta)
{
    return e.servidor ? banco_servidor(e.conexao()) : banco_local(pasta);
}

// Reads both tables the program uses: a database that answers but was never
// made for the program fails here, not at the first emission.
void ler_tabelas(const std::shared_ptr<const BancoDados>& banco)
{
    // The results are thrown away, as it only matters that neither read throws. A local file
    // without the certificate table still passes the second read, which finds an empty register.
    BancoClientes(banco).conectar().idiomas();
    RegistroCertificados(banco).numeros();
}

} // namespace

Banco_dados_ux::Banco_dados_ux(QWidget* pai, const QString& pasta) : QWidget(pai, Qt::Dialog), pasta_(pasta)
{
    // Closing destroys the window, so a pointer kept from abrir_banco_dados is no longer valid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    preparar_dialogo(this);
    setWindowTitle(TITULO);
    // The widgets must exist before mostrar writes the saved choice into them.
    ux();
    mostrar(escolha_salva());
}

void Banco_dados_ux::ux()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 20, 20, 20);
    raiz->setSpacing(12);

    auto* onde = new QGroupBox(QStringLiteral("Onde ficam os clientes e o registro de certificados"), this);
    auto* coluna = new QVBoxLayout(onde);
    opcao_local = new QRadioButton(QStringLiteral("Local (QPC80.db ao lado do programa)"), onde);
    opcao_servidor = new QRadioButton(QStringLiteral("Servidor PostgreSQL"), onde);
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(opcao_local);
    grupo->addButton(opcao_servidor);
    coluna->addWidget(opcao_local);
    coluna->addWidget(opcao_servidor);

    auto* formulario = new QFormLayout();
    formulario->setContentsMargins(24, 4, 0, 0);
    campo_host = new QLineEdit(onde);
    campo_host->setPlaceholderText(QStringLiteral("servidor.laboratorio.local"));
    campo_porta = new QLineEdit(onde);
    // Placeholders are hints and are not part of text(): a port left blank is read by escolha as
    // empty, not as "5432".
    campo_porta->setPlaceholderText(QStringLiteral("5432"));
    campo_porta->setValidator(new QIntValidator(1, 65535, campo_porta));
    campo_banco = new QLineEdit(onde);
    campo_banco->setPlaceholderText(QStringLiteral("qpc80"));
    campo_usuario = new QLineEdit(onde);
    formulario->addRow(QStringLiteral("Servidor:"), campo_host);
    formulario->addRow(QStringLiteral("Porta:"), campo_porta);
    formulario->addRow(QStringLiteral("Banco:"), campo_banco);
    formulario->addRow(QStringLiteral("Usuário:"), campo_usuario);
    // A libpq built without SSL offers no mode to choose.
    if (const QStringList modos = modos_ssl(); !modos.isEmpty()) {
        // Created only inside this branch, which is why mostrar, habilitar_campos and escolha each
        // test campo_ssl before using it.
        campo_ssl = new QComboBox(onde);
        campo_ssl->addItems(modos);
        formulario->addRow(QStringLiteral("Modo SSL:"), campo_ssl);
    }
    coluna->addLayout(formulario);
    auto* nota =
        new QLabel(QStringLiteral("A senha não é guardada pelo programa: ela vem do arquivo de senhas "
                                  "do PostgreSQL (PGPASSFILE; pgpass.conf no Windows) ou é pedida "
                                  "ao conectar."),
                   onde);
    nota->setWordWrap(true);
    coluna->addWidget(nota);
    raiz->addWidget(onde);

    auto* botoes = new QHBoxLayout();
    botao_testar = new QPushButton(QStringLiteral("Testar conexão"), this);
    botao_salvar = new QPushButton(QStringLiteral("Salvar"), this);
    botao_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    fazer_contorno(botao_testar, QStringLiteral("primary"));
    botao_salvar->setProperty("papel", "success");
    botao_cancelar->setProperty("papel", "danger");
    botoes->addWidget(botao_testar);
    botoes->addStretch();
    botoes->addWidget(botao_salvar);
    botoes->addWidget(botao_cancelar);
    raiz->addLayout(botoes);
    setMinimumWidth(520);

    // The two options exclude each other, so the server option toggles on a change in either
    // direction and one connection is enough.
    connect(opcao_servidor, &QRadioButton::toggled, this, &Banco_dados_ux::habilitar_campos);
    connect(botao_testar, &QPushButton::clicked, this, &Banco_dados_ux::testar_conexao);
    connect(botao_salvar, &QPushButton::clicked, this, &Banco_dados_ux::salvar);
    connect(botao_cancelar, &QPushButton::clicked, this, &QWidget::close);
    // This is a plain QWidget with the dialog flag, and it lacks the Escape handling that QDialog
    // has built in.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void Banco_dados_ux::mostrar(const EscolhaBanco& e)
{
    (e.servidor ? opcao_servidor : opcao_local)->setChecked(true);
    campo_host->setText(e.host);
    campo_porta->setText(e.porta);
    campo_banco->setText(e.banco);
    campo_usuario->setText(e.usuario);
    if (campo_ssl) {
        // findText gives -1 for a mode this libpq does not offer, and "prefer" is selected
        // instead. If that is not in the list either, nothing is selected and escolha reads an
        // empty mode.
        const int i = campo_ssl->findText(e.modo_ssl);
        campo_ssl->setCurrentIndex(i >= 0 ? i : campo_ssl->findText(QStringLiteral("prefer")));
    }
    // Called directly because toggled fires only on a change: when the saved choice is local, the
    // server option was already off, no signal comes, and the server fields would stay enabled.
    habilitar_campos();
}

// The fields are disabled but not cleared, so switching to local and back keeps what was typed.
void Banco_dados_ux::habilitar_campos()
{
    const bool servidor = opcao_servidor->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(campo_host), static_cast<QWidget*>(campo_porta),
                       static_cast<QWidget*>(campo_banco), static_cast<QWidget*>(campo_usuario)})
        w->setEnabled(servidor);
    if (campo_ssl)
        campo_ssl->setEnabled(servidor);
}

// The server fields are read even when the local option is chosen, so their contents travel with
// the choice that salvar stores.
EscolhaBanco Banco_dados_ux::escolha() const
{
    EscolhaBanco e;
    e.servidor = opcao_servidor->isChecked();
    e.host = campo_host->text().trimmed();
    e.porta = campo_porta->text().trimmed();
    e.banco = campo_banco->text().trimmed();
    e.usuario = campo_usuario->text().trimmed();
    // Without SSL in this libpq, libpq's own default.
    e.modo_ssl = campo_ssl ? campo_ssl->currentText() : QString();
    return e;
}

bool Banco_dados_ux::testar_conexao()
{
    const EscolhaBanco e = escolha();
    // The reads below run on the UI thread and block it until they end. Override cursors stack, so
    // each way out restores exactly once, and does so before its box opens, or the box would show
    // the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Tests what is on the screen now, whether or not it has been saved.
        ler_tabelas(banco_da_escolha(e, pasta_));
    } catch (const std::exception& f) {
        QApplication::restoreOverrideCursor();
        dialogos().erro(this, TITULO, QString::fromUtf8(f.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    // The folder is put straight before the file name, so pasta_ has to bring its own final
    // separator: "C:/QPC/" reads as "C:/QPC/QPC80.db".
    dialogos().informacao(this, TITULO,
                          e.servidor
                              ? QStringLiteral("Conexão com o servidor PostgreSQL %1 bem-sucedida.")
                                    .arg(descrever_servidor(e.conexao()))
                              : QStringLiteral("O banco local %1QPC80.db está disponível.").arg(pasta_));
    return true;
}

void Banco_dados_ux::salvar()
{
    const EscolhaBanco e = escolha();
    // The host is the one field required here, and only for a server; the others may go out empty.
    // Returning leaves the window open with its contents for correction.
    if (e.servidor && e.host.isEmpty()) {
        dialogos().erro(this, TITULO, QStringLiteral("Informe o servidor PostgreSQL (nome ou endereço)."));
        return;
    }
    salvar_escolha(e);
    close();
}

Banco_dados_ux* abrir_banco_dados(QWidget* janela_principal, const QString& pasta)
{
    // The parent is the top-level window that holds the given widget, or none when null was
    // passed. show returns at once, so the caller goes on while the window is open.
    auto* janela = new Banco_dados_ux(janela_principal ? janela_principal->window() : nullptr, pasta);
    centrar_sobre(janela, janela_principal);
    janela->show();
    return janela;
}

void verificar_banco_no_inicio(QWidget* dono)
{
    const QString conexao = conexao_escolhida();
    // With no connection text there is no server to ask, and nothing is read.
    if (conexao.isEmpty())
        return;
    try {
        ler_tabelas(banco_servidor(conexao));
    } catch (const std::exception& f) {
        // The failure is only reported: the function returns normally and the caller carries on.
        dialogos().erro(dono, TITULO,
                        QString::fromUtf8(f.what()) +
                            QStringLiteral("\n\nOs clientes e o registro de certificados ficam indisponíveis "
                                           "até o servidor responder (ou até escolher outro banco em "
                                           "\"Banco de dados\")."));
    }
}

void pedir_senha_pelas_caixas()
{
    definir_pedido_senha([](const QString& servidor) -> std::optional<QString> {
        // A box belongs to the UI thread; a connection opened elsewhere (a
        // reservation's renewal) goes without.
        if (!QApplication::instance() || QThread::currentThread() != QApplication::instance()->thread())
            return std::nullopt;
        // The active window is looked up at each request, not when the function is installed, so
        // the box belongs to the window in use when the password is needed.
        return dialogos().pedir_senha(QApplication::activeWindow(), TITULO,
                                      QStringLiteral("Senha do servidor PostgreSQL %1:").arg(servidor));
    });
}

} // namespace qpc
