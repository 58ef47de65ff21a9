/*
 * Runs the dialog that lists, adds, alters, deletes and searches clients and copies a chosen one
 * into the calibration. Adding, altering and searching take two steps: Functions() unlocks the
 * fields and records the pending action through Bind(), then the execute button or Return calls
 * executar(), which dispatches on acao_. Each database operation asks banco_ for a connection of
 * its own, and a FalhaBanco becomes a box. Clean() brings fields and buttons back to the idle
 * state, and selecting a row fills the fields. The texts come from a numbered table that
 * variaveis() must load before any widget is built.
 */
#include "registry_ux/clientedb_ux.h"

#include "core/dialogos.h"
#include "registry/falha_banco.h"
#include "registry/idioma.h"
#include "resources/imgs.h"
#include "widgets/glifos.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace qpc {

namespace {

// Seven letters and 35 spaces, 42 characters in all; the spaces pad the menu entry.
const QString texto_como_cliente = QStringLiteral("Cliente") + QString(35, QLatin1Char(' '));
constexpr int linhas_visiveis = 12;

// The role is applied either as an outline or as a filled button, never both.
QPushButton* botao(const QString& legenda, const char* papel, bool contorno, QWidget* pai)
{
    auto* b = new QPushButton(legenda, pai);
    b->setFont(fonte_simbolos(10, false));
    if (contorno)
        fazer_contorno(b, QLatin1String(papel));
    else
        definir_papel(b, QLatin1String(papel));
    b->setAutoDefault(false);
    return b;
}

QLabel* rotulo(const QString& texto, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    r->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    r->setContentsMargins(5, 0, 5, 0);
    return r;
}

// Fields start read-only: text gets in by selecting a row, and typing is possible only after
// Functions() unlocks them.
QLineEdit* entrada(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignLeft);
    e->setTextMargins(5, 0, 5, 0);
    e->setFixedWidth(largura_caracteres(e, 100));
    return e;
}

} // namespace

// When the languages cannot be read, construido_ stays false and the window is left without
// widgets. ux() and DisplayData() are then both skipped, since one needs the texts and the other
// the list that ux() creates.
CLIENTEDB::CLIENTEDB(QWidget* janela, RegistroCalibracao& tk_vars)
    : QObject(janela), janela_(janela), tk_vars_(tk_vars)
{
    janela_->setAttribute(Qt::WA_DeleteOnClose);
    // Modal, the theme again after 200 ms, brought up after 500 ms.
    preparar_dialogo(janela_);
    construido_ = variaveis();
    if (construido_)
        ux();
    // Shown at once, so the grab holds from the first moment (a second click
    // on the clients button cannot open a second dialog), and before the
    // list is read, so a box about it comes up over the window.
    janela_->show();
    if (construido_)
        DisplayData();
}

// Loads the texts of the dialog; false means the failure has already been shown and nothing may be
// built.
bool CLIENTEDB::variaveis()
{
    QStringList codigos;
    try {
        codigos = banco_.conectar().idiomas();
    } catch (const FalhaBanco& f) {
        // The box is placed over its owner: the empty window goes on screen
        // first, over the main window, not at the screen's corner.
        if (const QWidget* principal = janela_->parentWidget())
            janela_->move(principal->window()->geometry().center() - janela_->rect().center());
        janela_->show();
        dialogos().erro(janela_, QString::fromUtf8(f.what()), QString());
        return false;
    }
    // The last row read chooses. A table without a row, or with a code of no
    // known language, gives the program's own language rather than a dialog
    // without texts.
    const QString codigo = codigos.isEmpty() ? QString() : codigos.last();
    textos_ = IDIOMA(IDIOMA::conhecido(codigo) ? codigo : QStringLiteral("pt_BR")).traduzir();
    return true;
}

void CLIENTEDB::ux()
{
    janela_->setWindowTitle(texto(239));
    theme_style(QStringLiteral("dark"), janela_);
    put_ico(janela_, imgs::ico_qpc);

    auto* raiz = new QVBoxLayout(janela_);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Not resizable: the window keeps the size of its content.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    auto* area = new QVBoxLayout;
    area->setContentsMargins(30, 10, 30, 0);
    raiz->addLayout(area);

    auto* titulo = new QLabel(QStringLiteral("CLIENTE/SOLICITANTE"), janela_);
    QFont fonte = titulo->font();
    fonte.setPointSize(12);
    fonte.setBold(true);
    titulo->setFont(fonte);
    titulo->setAlignment(Qt::AlignCenter);
    area->addWidget(titulo);

    ux_campos(area);
    ux_lista(area);
    // Must follow ux_campos(), which creates the column widget that the buttons are laid out in.
    ux_botoes();

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), janela_);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &CLIENTEDB::Escape);

    auto* separador = new QFrame(janela_);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(separador);
    ux_rodape(raiz);
}

void CLIENTEDB::ux_campos(QVBoxLayout* area)
{
    auto* bloco = new QHBoxLayout;
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(0);
    grade->setVerticalSpacing(0);

    entid_cliente = entrada(janela_);
    entdes_cliente = entrada(janela_);
    entend_cliente = entrada(janela_);
    QLabel* rotulo_nome = rotulo(texto(268) + QStringLiteral(" (*)"), janela_);
    rotulo_nome->setContentsMargins(5, 10, 5, 10);
    grade->addWidget(rotulo(texto(267), janela_), 0, 0);
    grade->addWidget(entid_cliente, 0, 1);
    grade->setRowMinimumHeight(1, 25);
    grade->addWidget(rotulo_nome, 2, 0);
    grade->addWidget(entdes_cliente, 2, 1);
    grade->setRowMinimumHeight(3, 25);
    grade->addWidget(rotulo(texto(269) + QStringLiteral(" (*)"), janela_), 4, 0);
    grade->addWidget(entend_cliente, 4, 1);
    bloco->addLayout(grade);

    // Return does the same as the execute button, but only once Bind() has set an action; before
    // that it is ignored.
    for (QLineEdit* campo : {entid_cliente, entdes_cliente, entend_cliente})
        connect(campo, &QLineEdit::returnPressed, this, [this] {
            if (retorno_ligado_)
                executar();
        });

    // Only the empty holder is made here, so that it sits beside the fields; ux_botoes() fills it
    // later.
    coluna_botoes_ = new QWidget(janela_);
    bloco->addWidget(coluna_botoes_, 0, Qt::AlignTop);
    area->addLayout(bloco);
}

void CLIENTEDB::ux_lista(QVBoxLayout* area)
{
    object_records = new QTreeWidget(janela_);
    object_records->setColumnCount(3);
    object_records->setHeaderLabels({texto(270), texto(271), texto(272)});
    object_records->setRootIsDecorated(false);
    object_records->setUniformRowHeights(true);
    object_records->setSelectionMode(QAbstractItemView::SingleSelection);
    object_records->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    object_records->setColumnWidth(0, 80);
    object_records->setColumnWidth(1, 200);
    object_records->setColumnWidth(2, 200);
    for (QWidget* w : std::initializer_list<QWidget*>{object_records, object_records->header(),
                                                      object_records->verticalScrollBar()})
        w->setProperty("papel", QStringLiteral("primary"));
    // Twelve rows high, measured on a sample row as the style draws it.
    object_records->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("0")}));
    // With a header of 24 pixels, rows of 20 and a frame of 1, the height below is 24 + 12 * 20 +
    // 2 = 266. The sample row has to be measured before clear() removes it.
    const int altura_linha = object_records->sizeHintForRow(0);
    object_records->clear();
    object_records->setFixedHeight(object_records->header()->sizeHint().height() +
                                   linhas_visiveis * altura_linha + 2 * object_records->frameWidth());
    area->addSpacing(10);
    area->addWidget(object_records);
    area->addSpacing(10);

    // Connected after the sample row is gone, so that building the list cannot trigger
    // TraineeInfo().
    connect(object_records, &QTreeWidget::itemSelectionChanged, this, &CLIENTEDB::TraineeInfo);
    auto* deletar = new QShortcut(QKeySequence(Qt::Key_Delete), object_records);
    // Limited to the list itself: in a text field the Delete key goes on erasing characters.
    deletar->setContext(Qt::WidgetShortcut);
    connect(deletar, &QShortcut::activated, this, &CLIENTEDB::deleteDB);
}

void CLIENTEDB::ux_botoes()
{
    auto* coluna = new QVBoxLayout(coluna_botoes_);
    coluna->setContentsMargins(1, 0, 1, 0);
    coluna->setSpacing(4);
    const auto com_glifo = [](char32_t codigo, const QString& texto) {
        return glifo(codigo) + QLatin1Char(' ') + texto;
    };
    btnExct = botao(texto(273), "success", true, coluna_botoes_);
    btnDisplay = botao(com_glifo(0xE0F2, texto(274)), "primary", false, coluna_botoes_);
    btnUpdate = botao(com_glifo(0xE104, texto(275)), "primary", false, coluna_botoes_);
    btnDelete = botao(com_glifo(0xE107, texto(276)), "primary", false, coluna_botoes_);
    btnSearch = botao(com_glifo(0xE11A, texto(277)), "primary", false, coluna_botoes_);
    btnReset = botao(QStringLiteral("+ ") + texto(278), "primary", false, coluna_botoes_);
    btnCancel = botao(com_glifo(0xE10A, texto(279)), "danger", true, coluna_botoes_);
    for (QPushButton* b : {btnExct, btnDisplay, btnUpdate, btnDelete, btnSearch, btnReset, btnCancel}) {
        b->setMinimumWidth(largura_caracteres(b, 12));
        coluna->addWidget(b);
    }
    // Execute and cancel make sense only while an action is pending; Functions() turns them on,
    // Clean() and TraineeInfo() turn them off.
    btnExct->setEnabled(false);
    btnCancel->setEnabled(false);

    connect(btnExct, &QPushButton::clicked, this, &CLIENTEDB::executar);
    connect(btnDisplay, &QPushButton::clicked, this, &CLIENTEDB::DisplayData);
    // The numbers are the modes of Functions(): 0 adds, 1 alters and 2 searches. They only prepare
    // the action, whereas deleting and listing run at once.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { Functions(1); });
    connect(btnDelete, &QPushButton::clicked, this, &CLIENTEDB::deleteDB);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Functions(2); });
    connect(btnReset, &QPushButton::clicked, this, [this] { Functions(0); });
    connect(btnCancel, &QPushButton::clicked, this, &CLIENTEDB::Clean);
}

void CLIENTEDB::ux_rodape(QVBoxLayout* raiz)
{
    auto* rodape = new QVBoxLayout;
    rodape->setContentsMargins(50, 15, 50, 15);
    rodape->addWidget(new QLabel(QStringLiteral("(*) - Preenchimento obrigatório"), janela_));

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    btn_fechar = botao(glifo(0xE10A) + QStringLiteral(" Fechar"), "danger", true, janela_);
    linha->addSpacing(10);
    linha->addWidget(btn_fechar);
    linha->addSpacing(10);
    connect(btn_fechar, &QPushButton::clicked, janela_, &QWidget::close);

    btn_adicionar_como = new QToolButton(janela_);
    btn_adicionar_como->setText(QStringLiteral("Adicionar a calibração como..."));
    btn_adicionar_como->setProperty("papel", QStringLiteral("primary"));
    // A click opens the menu directly; the button has no action of its own.
    btn_adicionar_como->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btn_adicionar_como);
    acao_como_cliente = menu->addAction(texto_como_cliente);
    acao_como_solicitante = menu->addAction(QStringLiteral("solicitante"));
    connect(acao_como_cliente, &QAction::triggered, this, [this] { adicionar_como(false); });
    connect(acao_como_solicitante, &QAction::triggered, this, [this] { adicionar_como(true); });
    btn_adicionar_como->setMenu(menu);
    linha->addWidget(btn_adicionar_como);
    linha->addStretch(1);
    rodape->addLayout(linha);
    raiz->addLayout(rodape);
}

// Valid only after variaveis() has filled textos_. The reference points into that table, so it
// lasts as long as the table is unchanged.
const QString& CLIENTEDB::texto(int numero) const
{
    return textos_.at(numero);
}

// Falls back to the dialog itself when it was opened without a parent, so the result is never
// null.
QWidget* CLIENTEDB::janela_principal() const
{
    return janela_->parentWidget() ? janela_->parentWidget()->window() : janela_;
}

// The title tells a failure to open the database from a failure of the command itself, by the two
// text numbers the caller passes. A missing record gets text 264, the one searchDB() shows when
// nothing matches, instead of the exception's own message.
void CLIENTEDB::mostrar_falha(QWidget* dono, const FalhaBanco& f, int titulo_abertura, int titulo_comando)
{
    const QString mensagem =
        f.etapa() == FalhaBanco::Etapa::registro_ausente ? texto(264) : QString::fromUtf8(f.what());
    dialogos().erro(dono, texto(f.na_abertura() ? titulo_abertura : titulo_comando), mensagem);
}

// Replaces all rows, which destroys the old items and drops the selection. No item pointer may be
// kept across this call.
void CLIENTEDB::preencher(const std::vector<Cliente>& linhas)
{
    object_records->clear();
    QList<QTreeWidgetItem*> itens;
    // The column order, id, name and address, is relied on by TraineeInfo() and adicionar_como(),
    // which read the columns by index.
    for (const Cliente& c : linhas)
        itens << new QTreeWidgetItem(QStringList{c.id_cliente, c.des_cliente, c.end_cliente});
    object_records->addTopLevelItems(itens);
}

// The rows are read in full before preencher() clears the list, so a failure leaves the previous
// rows on screen.
void CLIENTEDB::DisplayData()
{
    try {
        preencher(banco_.conectar().listar());
    } catch (const FalhaBanco& f) {
        mostrar_falha(janela_, f, 247, 248);
    }
}

// The common path of adding and altering. `titulos` holds text numbers in a fixed order: title
// when opening fails, title when the command fails, title of the success box, and its message. An
// empty name or address, or a failure, returns before Clean(), so what was typed stays for another
// try.
void CLIENTEDB::gravar(QWidget* dono, const std::function<void(ConexaoBanco&)>& comando,
                       const std::array<int, 4>& titulos)
{
    if (entdes_cliente->text().isEmpty() || entend_cliente->text().isEmpty()) {
        dialogos().erro(dono, texto(241), texto(242));
        return;
    }
    // The connection lives only inside this block and is gone before DisplayData() asks for its
    // own.
    try {
        ConexaoBanco conexao = banco_.conectar();
        comando(conexao);
    } catch (const FalhaBanco& f) {
        mostrar_falha(dono, f, titulos[0], titulos[1]);
        return;
    }
    // The list is read again first, so the new state is already visible behind the success box;
    // the fields are cleared once that box is dismissed.
    DisplayData();
    dialogos().informacao(dono, texto(titulos[2]), texto(titulos[3]));
    Clean();
}

void CLIENTEDB::addData()
{
    // The id is not passed: Reset() emptied that field when adding began. The boxes belong to the
    // main window here, while update() places them over the dialog.
    gravar(janela_principal(),
           [this](ConexaoBanco& c) { c.adicionar(entdes_cliente->text(), entend_cliente->text()); },
           {243, 244, 245, 246});
}

// The id field, which is never unlocked, tells which record receives the new name and address.
void CLIENTEDB::update()
{
    gravar(janela_,
           [this](ConexaoBanco& c) {
               c.alterar(entid_cliente->text(), entdes_cliente->text(), entend_cliente->text());
           },
           {249, 250, 251, 252});
}

// Deletes the client whose id is in the field, not the list's selection as such; an empty id only
// brings up a box.
void CLIENTEDB::deleteDB()
{
    if (entid_cliente->text().isEmpty()) {
        dialogos().erro(janela_, texto(253), texto(254));
        return;
    }
    try {
        ConexaoBanco conexao = banco_.conectar();
        // Asked with the connection already open, so a database that cannot be opened is reported
        // without a pointless question. Both "no" and "cancel" leave here with nothing changed.
        if (dialogos().pergunta_sim_nao_cancelar(janela_, texto(256), texto(257)) != Resposta::sim)
            return;
        conexao.deletar(entid_cliente->text());
    } catch (const FalhaBanco& f) {
        mostrar_falha(janela_, f, 255, 258);
        return;
    }
    DisplayData();
    Clean();
    dialogos().informacao(janela_, texto(259), texto(260));
}

// Searches by name and address as typed; unlike gravar(), it lets empty fields through. With no
// match the full list comes back after the message.
void CLIENTEDB::searchDB()
{
    std::vector<Cliente> achados;
    try {
        achados = banco_.conectar().procurar(entdes_cliente->text(), entend_cliente->text());
    } catch (const FalhaBanco& f) {
        mostrar_falha(janela_, f, 261, 262);
        return;
    }
    if (!achados.empty()) {
        preencher(achados);
    } else {
        dialogos().informacao(janela_, texto(263), texto(264));
        DisplayData();
    }
    // Clears the fields and ends the search mode but does not touch the rows, so the matches stay
    // listed. A failure returns earlier and keeps the typed text.
    Clean();
}

// Runs whatever action Bind() recorded last; the execute button and the Return key both end up
// here.
void CLIENTEDB::executar()
{
    switch (acao_) {
    case Acao::adicionar:
        addData();
        break;
    case Acao::alterar:
        update();
        break;
    case Acao::procurar:
        searchDB();
        break;
    }
}

// Switches the five buttons that start something else: off while an action is pending, on again
// when it ends.
void CLIENTEDB::habilitar_navegacao(bool sim)
{
    for (QPushButton* b : {btnDisplay, btnUpdate, btnDelete, btnSearch, btnReset})
        b->setEnabled(sim);
}

void CLIENTEDB::Disabled()
{
    habilitar_navegacao(false);
}

// Prepares an empty form for adding or searching. The id is cleared but stays read-only, since
// neither action takes one from the user.
void CLIENTEDB::Reset()
{
    btnExct->setEnabled(true);
    entid_cliente->clear();
    for (QLineEdit* campo : {entdes_cliente, entend_cliente}) {
        campo->clear();
        campo->setReadOnly(false);
    }
    Disabled();
}

void CLIENTEDB::Bind(Acao acao)
{
    acao_ = acao;
    retorno_ligado_ = true;
}

// Starts a pending action: 0 adds, 1 alters, and any other value searches. Altering keeps the text
// of the selected row for editing, while the other modes begin with empty fields.
void CLIENTEDB::Functions(int modo)
{
    entdes_cliente->setFocus();
    if (modo == 1) {
        // Altering needs a client loaded from the list. Returning here leaves the buttons and the
        // recorded action as they were.
        if (entid_cliente->text().isEmpty()) {
            dialogos().erro(janela_, texto(265), texto(266));
            return;
        }
        btnExct->setEnabled(true);
        entdes_cliente->setReadOnly(false);
        entend_cliente->setReadOnly(false);
        Disabled();
    } else {
        Reset();
    }
    btnCancel->setEnabled(true);
    Bind(modo == 0 ? Acao::adicionar : modo == 1 ? Acao::alterar : Acao::procurar);
}

// Back to the idle state: fields empty and locked, navigation on, execute and cancel off. The rows
// of the list are not touched.
void CLIENTEDB::Clean()
{
    for (QLineEdit* campo : {entid_cliente, entdes_cliente, entend_cliente}) {
        campo->clear();
        campo->setReadOnly(true);
    }
    habilitar_navegacao(true);
    btnExct->setEnabled(false);
    btnCancel->setEnabled(false);
}

// Abandons the pending action and lists all clients again, which also undoes a search filter. The
// window stays open.
void CLIENTEDB::Escape()
{
    Clean();
    DisplayData();
}

// Copies the selected row to the fields and returns to the idle state, so picking a row in the
// middle of adding or altering replaces what was typed.
void CLIENTEDB::TraineeInfo()
{
    const QList<QTreeWidgetItem*> selecionados = object_records->selectedItems();
    // Losing the selection, as when the list is refilled, leaves the fields as they are.
    if (selecionados.isEmpty())
        return;
    QTreeWidgetItem* linha = object_records->currentItem();
    // The current item may not be the selected one at the moment the signal arrives; the selection
    // decides.
    if (!linha || !linha->isSelected())
        linha = selecionados.first();
    entid_cliente->setText(linha->text(0));
    entdes_cliente->setText(linha->text(1));
    entend_cliente->setText(linha->text(2));
    habilitar_navegacao(true);
    btnExct->setEnabled(false);
    btnCancel->setEnabled(false);
    for (QLineEdit* campo : {entid_cliente, entdes_cliente, entend_cliente})
        campo->setReadOnly(true);
}

// Writes the name and address of the selected row into the calibration, under the client's keys or
// the requester's. The values come from the list, so text being edited in the fields has no
// effect, and the id is not copied.
void CLIENTEDB::adicionar_como(bool como_solicitante)
{
    const QList<QTreeWidgetItem*> selecionados = object_records->selectedItems();
    if (selecionados.isEmpty()) {
        dialogos().erro(janela_, QString(),
                        QStringLiteral("Selecione um cadastro a tabela e tente novamente"));
        return;
    }
    const QTreeWidgetItem* linha = selecionados.first();
    tk_vars_.definir(como_solicitante ? QStringLiteral("solicitante") : QStringLiteral("nome_cliente"),
                     linha->text(1));
    tk_vars_.definir(como_solicitante ? QStringLiteral("endereco_solicitante")
                                      : QStringLiteral("endereco_cliente"),
                     linha->text(2));
    // Reached only after both values are set; closing also deletes the dialog.
    janela_->close();
}

CLIENTEDB* abrir_clientes(QWidget* janela_principal, RegistroCalibracao& tk_vars)
{
    // Being a child of the main window makes that window its owner, but closing the dialog
    // destroys it earlier, and the returned pointer with it.
    auto* janela = new QWidget(janela_principal ? janela_principal->window() : nullptr, Qt::Window);
    return new CLIENTEDB(janela, tk_vars);
}

} // namespace qpc
