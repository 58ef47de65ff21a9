/*
 * Runs the window in which clients are listed, edited, searched and copied into the calibration
 * record. The constructor loads the texts, builds the widgets from them and then reads the list,
 * an order the later steps depend on. An entry takes two steps: preparar unlocks the fields and
 * records the action, then executar, reached from its button or Return, dispatches on it.
 * Selecting a row fills the same fields, so campo_id carries the id that alterar and deletar act
 * on. limpar_campos brings fields and buttons back to idle, and a FalhaBanco from the database is
 * caught here and shown in a box.
 */
#include "registry_ux/clientes_ux.h"

#include "core/campos_ficha.h"
#include "core/dialogos.h"
#include "registry/falha_banco.h"
#include "registry/idioma.h"
#include "registry_ux/modelo_clientes.h"
#include "registry_ux/moldura_registro_ux.h"
#include "widgets/glifos.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace qpc {

namespace {

// Seven letters and 35 spaces give a 42-character entry; the menu is as wide as its widest entry,
// so the padding widens it.
const QString texto_como_cliente = QStringLiteral("Cliente") + QString(35, QLatin1Char(' '));
constexpr int linhas_visiveis = 12;

QLabel* rotulo(const QString& texto, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    r->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    r->setContentsMargins(5, 0, 5, 0);
    return r;
}

// Starts read-only: a field takes typing only between preparar and the next limpar_campos or
// copiar_selecionado, and the id field never does.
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

Clientes_ux::Clientes_ux(QWidget* janela, FichaCalibracao& ficha)
    : QObject(janela), janela_(janela), ficha_(ficha)
{
    // Closing the window deletes it, and this object goes with it as its child: a pointer to the
    // dialog must not be used after that.
    janela_->setAttribute(Qt::WA_DeleteOnClose);
    // Modal, the theme again after 200 ms, brought up after 500 ms.
    preparar_dialogo(janela_);
    // ux() takes its labels from textos_, which variaveis fills. When that fails the widget
    // pointers stay null, so the operations may be called only while construido() is true.
    construido_ = variaveis();
    if (construido_)
        ux();
    // Shown at once, so the grab holds from the first moment (a second click
    // on the clients button cannot open a second dialog), and before the
    // list is read, so a box about it comes up over the window.
    centrar_sobre(janela_, janela_->parentWidget());
    janela_->show();
    if (construido_)
        listar();
}

// Picks the language and fills textos_. On a failure textos_ stays empty and the constructor
// builds nothing more.
bool Clientes_ux::variaveis()
{
    QStringList codigos;
    try {
        codigos = banco_.conectar().idiomas();
    } catch (const FalhaBanco& f) {
        // The box is placed over its owner: the empty window goes on screen
        // first, over the main window, not at the screen's corner.
        centrar_sobre(janela_, janela_->parentWidget());
        janela_->show();
        // mostrar_falha cannot serve here: it goes through texto(), which throws while textos_ is
        // still empty.
        dialogos().erro(janela_, QString::fromUtf8(f.what()), QString());
        return false;
    }
    // The last row read chooses. A table without a row, or with a code of no
    // known language, gives the program's own language rather than a dialog
    // without texts.
    const QString codigo = codigos.isEmpty() ? QString() : codigos.last();
    textos_ = Idioma(Idioma::conhecido(codigo) ? codigo : QStringLiteral("pt_BR")).traduzir();
    return true;
}

// ux_campos has to run before ux_botoes, because it creates coluna_botoes_, the widget in which
// the button column is laid out.
void Clientes_ux::ux()
{
    const MolduraRegistro moldura =
        montar_moldura(janela_, texto(texto_clientes::titulo_janela), QStringLiteral("CLIENTE/SOLICITANTE"));
    QVBoxLayout* raiz = moldura.raiz;
    QVBoxLayout* area = moldura.area;

    ux_campos(area);
    ux_lista(area);
    ux_botoes();

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), janela_);
    // Window context lets Escape work whichever widget of the dialog has the focus.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &Clientes_ux::cancelar);

    auto* separador = new QFrame(janela_);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(separador);
    ux_rodape(raiz);
}

// Rows 0, 2 and 4 of the grid hold the fields; rows 1 and 3 hold nothing and only keep 25 pixels
// between them.
void Clientes_ux::ux_campos(QVBoxLayout* area)
{
    auto* bloco = new QHBoxLayout;
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(0);
    grade->setVerticalSpacing(0);

    campo_id = entrada(janela_);
    campo_nome = entrada(janela_);
    campo_endereco = entrada(janela_);
    QLabel* rotulo_nome = rotulo(texto(texto_clientes::rotulo_nome) + QStringLiteral(" (*)"), janela_);
    rotulo_nome->setContentsMargins(5, 10, 5, 10);
    grade->addWidget(rotulo(texto(texto_clientes::rotulo_registro), janela_), 0, 0);
    grade->addWidget(campo_id, 0, 1);
    grade->setRowMinimumHeight(1, 25);
    grade->addWidget(rotulo_nome, 2, 0);
    grade->addWidget(campo_nome, 2, 1);
    grade->setRowMinimumHeight(3, 25);
    grade->addWidget(rotulo(texto(texto_clientes::rotulo_endereco) + QStringLiteral(" (*)"), janela_), 4, 0);
    grade->addWidget(campo_endereco, 4, 1);
    bloco->addLayout(grade);

    // Connected once for good; retorno_ligado_ is the gate, so Return does nothing until preparar
    // has first accepted an action.
    for (QLineEdit* campo : {campo_id, campo_nome, campo_endereco})
        connect(campo, &QLineEdit::returnPressed, this, [this] {
            if (retorno_ligado_)
                executar();
        });

    coluna_botoes_ = new QWidget(janela_);
    bloco->addWidget(coluna_botoes_, 0, Qt::AlignTop);
    area->addLayout(bloco);
}

void Clientes_ux::ux_lista(QVBoxLayout* area)
{
    lista = new QTreeView(janela_);
    clientes = new ModeloClientes({texto(texto_clientes::coluna_registro), texto(texto_clientes::coluna_nome),
                                   texto(texto_clientes::coluna_endereco)},
                                  lista);
    lista->setModel(clientes);
    preparar_lista(lista, {80, 200, 200});
    lista->setItemsExpandable(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The model holds one dummy row while the height is fixed, then is emptied. This happens
    // before the selection signal is connected, so the dummy cannot reach the fields.
    clientes->substituir({{QStringLiteral("0"), QString(), QString()}});
    fixar_altura_lista(lista, linhas_visiveis);
    clientes->substituir({});
    area->addSpacing(10);
    area->addWidget(lista);
    area->addSpacing(10);

    // Must come after setModel, which gives the view a new selection model; a connection made to
    // an earlier one would not follow.
    connect(lista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Clientes_ux::copiar_selecionado);
    auto* deletar = new QShortcut(QKeySequence(Qt::Key_Delete), lista);
    // Widget context limits this to the list having the focus, so Delete pressed in a text field
    // still erases a character instead of a client.
    deletar->setContext(Qt::WidgetShortcut);
    connect(deletar, &QShortcut::activated, this, &Clientes_ux::deletar);
}

void Clientes_ux::ux_botoes()
{
    auto* coluna = new QVBoxLayout(coluna_botoes_);
    coluna->setContentsMargins(1, 0, 1, 0);
    coluna->setSpacing(4);
    const auto com_glifo = [](char32_t codigo, const QString& texto) {
        return glifo(codigo) + QLatin1Char(' ') + texto;
    };
    botao_executar = botao_registro(texto(texto_clientes::botao_executar), QStringLiteral("success"), true,
                                    coluna_botoes_);
    botao_resetar = botao_registro(com_glifo(0xE0F2, texto(texto_clientes::botao_resetar)),
                                   QStringLiteral("primary"), false, coluna_botoes_);
    botao_alterar = botao_registro(com_glifo(0xE104, texto(texto_clientes::botao_alterar)),
                                   QStringLiteral("primary"), false, coluna_botoes_);
    botao_deletar = botao_registro(com_glifo(0xE107, texto(texto_clientes::botao_deletar)),
                                   QStringLiteral("primary"), false, coluna_botoes_);
    botao_procurar = botao_registro(com_glifo(0xE11A, texto(texto_clientes::botao_procurar)),
                                    QStringLiteral("primary"), false, coluna_botoes_);
    botao_novo = botao_registro(QStringLiteral("+ ") + texto(texto_clientes::botao_novo),
                                QStringLiteral("primary"), false, coluna_botoes_);
    botao_cancelar = botao_registro(com_glifo(0xE10A, texto(texto_clientes::botao_cancelar)),
                                    QStringLiteral("danger"), true, coluna_botoes_);
    for (QPushButton* b : {botao_executar, botao_resetar, botao_alterar, botao_deletar, botao_procurar,
                           botao_novo, botao_cancelar}) {
        b->setMinimumWidth(largura_caracteres(b, 12));
        coluna->addWidget(b);
    }
    // Idle state: nothing to run or give up. The enabled state of botao_cancelar is also read by
    // cancelar() as the sign that an operation is under way, so it must be switched together with
    // the others.
    botao_executar->setEnabled(false);
    botao_cancelar->setEnabled(false);

    connect(botao_executar, &QPushButton::clicked, this, &Clientes_ux::executar);
    // Resetting is just reading the whole list again, which also drops the result of a search.
    connect(botao_resetar, &QPushButton::clicked, this, &Clientes_ux::listar);
    connect(botao_alterar, &QPushButton::clicked, this, [this] { preparar(Acao::alterar); });
    connect(botao_deletar, &QPushButton::clicked, this, &Clientes_ux::deletar);
    connect(botao_procurar, &QPushButton::clicked, this, [this] { preparar(Acao::procurar); });
    connect(botao_novo, &QPushButton::clicked, this, [this] { preparar(Acao::adicionar); });
    // Gives up the entry only: unlike Escape, this button neither reloads the list nor closes the
    // window, so the matches of a search stay on screen.
    connect(botao_cancelar, &QPushButton::clicked, this, &Clientes_ux::limpar_campos);
}

void Clientes_ux::ux_rodape(QVBoxLayout* raiz)
{
    auto* rodape = new QVBoxLayout;
    rodape->setContentsMargins(50, 15, 50, 15);
    rodape->addWidget(new QLabel(QStringLiteral("(*) - Preenchimento obrigatório"), janela_));

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    botao_fechar =
        botao_registro(glifo(0xE10A) + QStringLiteral(" Fechar"), QStringLiteral("danger"), true, janela_);
    linha->addSpacing(10);
    linha->addWidget(botao_fechar);
    linha->addSpacing(10);
    connect(botao_fechar, &QPushButton::clicked, janela_, &QWidget::close);

    botao_adicionar_como = new QToolButton(janela_);
    botao_adicionar_como->setText(QStringLiteral("Adicionar a calibração como..."));
    botao_adicionar_como->setProperty("papel", QStringLiteral("primary"));
    // A click opens the menu at once; the button has no action of its own, and its two entries
    // differ only in the flag given to adicionar_como.
    botao_adicionar_como->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(botao_adicionar_como);
    acao_como_cliente = menu->addAction(texto_como_cliente);
    acao_como_solicitante = menu->addAction(QStringLiteral("solicitante"));
    connect(acao_como_cliente, &QAction::triggered, this, [this] { adicionar_como(false); });
    connect(acao_como_solicitante, &QAction::triggered, this, [this] { adicionar_como(true); });
    botao_adicionar_como->setMenu(menu);
    linha->addWidget(botao_adicionar_como);
    linha->addStretch(1);
    rodape->addLayout(linha);
    raiz->addLayout(rodape);
}

// Throws std::out_of_range for a number the loaded language has no text for. The reference points
// into textos_ and is good as long as that entry is.
const QString& Clientes_ux::texto(int numero) const
{
    return textos_.at(numero);
}

// Climbs from the parent to its top-level window; a dialog opened without a parent owns its boxes
// itself.
QWidget* Clientes_ux::janela_principal() const
{
    return janela_->parentWidget() ? janela_->parentWidget()->window() : janela_;
}

// One operation can fail at two points, so the caller passes two titles and na_abertura() picks
// between them. A record that is no longer there gets the translated "nothing found" text in place
// of the exception's own.
void Clientes_ux::mostrar_falha(QWidget* dono, const FalhaBanco& f, int titulo_abertura, int titulo_comando)
{
    const QString mensagem = f.etapa() == FalhaBanco::Etapa::registro_ausente
                                 ? texto(texto_clientes::nada_encontrado)
                                 : QString::fromUtf8(f.what());
    dialogos().erro(dono, texto(f.na_abertura() ? titulo_abertura : titulo_comando), mensagem);
}

// Leaves lista_filtrada_ alone: the callers set it after this, since they know whether the rows
// are the whole list or a search's matches.
void Clientes_ux::preencher(std::vector<Cliente> linhas)
{
    clientes->substituir(std::move(linhas));
}

// The flag is cleared only once the rows are in. After a failed read the old rows stay on screen
// and lista_filtrada_ still describes them.
void Clientes_ux::listar()
{
    try {
        preencher(banco_.conectar().listar());
        lista_filtrada_ = false;
    } catch (const FalhaBanco& f) {
        mostrar_falha(janela_, f, texto_clientes::erro_abrir_ao_listar, texto_clientes::erro_ao_listar);
    }
}

// Shared path of add and change: check the fields, run `comando` on a fresh connection, reload,
// report, return to idle. The early returns skip limpar_campos, so after a refusal or a failure
// the typed text stays in the open fields for another try.
void Clientes_ux::gravar(QWidget* dono, const std::function<void(ConexaoBanco&)>& comando,
                         const std::array<int, 4>& titulos)
{
    if (campo_nome->text().isEmpty() || campo_endereco->text().isEmpty()) {
        dialogos().erro(dono, texto(texto_clientes::titulo_faltam_campos),
                        texto(texto_clientes::faltam_campos));
        return;
    }
    try {
        // Lives only inside the try block, so this connection is gone before listar() makes its
        // own.
        ConexaoBanco conexao = banco_.conectar();
        comando(conexao);
    } catch (const FalhaBanco& f) {
        mostrar_falha(dono, f, titulos[0], titulos[1]);
        return;
    }
    // Reloaded before the box, so the list behind it already shows the change. listar() handles
    // its own failure, so the success box still appears when the write worked but the reload did
    // not.
    listar();
    dialogos().informacao(dono, texto(titulos[2]), texto(titulos[3]));
    limpar_campos();
}

// No id is passed: campo_id was emptied by abrir_campos_vazios, and the new client's id is not
// chosen in the dialog.
void Clientes_ux::adicionar()
{
    gravar(janela_principal(),
           [this](ConexaoBanco& c) { c.adicionar(campo_nome->text(), campo_endereco->text()); },
           {texto_clientes::erro_abrir_ao_adicionar, texto_clientes::erro_ao_adicionar,
            texto_clientes::titulo_adicionado, texto_clientes::adicionado});
}

// gravar checks only name and address. The id is guarded earlier, by preparar, which refuses to
// start a change while campo_id is empty.
void Clientes_ux::alterar()
{
    gravar(
        janela_,
        [this](ConexaoBanco& c) { c.alterar(campo_id->text(), campo_nome->text(), campo_endereco->text()); },
        {texto_clientes::erro_abrir_ao_alterar, texto_clientes::erro_ao_alterar,
         texto_clientes::titulo_alterado, texto_clientes::alterado});
}

// Works on the id in campo_id, that is, on the client last copied there from the list, and needs
// no preparar first.
void Clientes_ux::deletar()
{
    if (campo_id->text().isEmpty()) {
        dialogos().erro(janela_, texto(texto_clientes::titulo_deletar_sem_selecao),
                        texto(texto_clientes::deletar_sem_selecao));
        return;
    }
    try {
        // Opened before the question, so a database that cannot be opened is reported without
        // asking for a confirmation first. The connection stays open while the box waits.
        ConexaoBanco conexao = banco_.conectar();
        // Only a "yes" goes on; "no" and "cancel" both leave the client, the fields and the list
        // as they are.
        if (dialogos().pergunta_sim_nao_cancelar(janela_, texto(texto_clientes::titulo_confirmar_delecao),
                                                 texto(texto_clientes::confirmar_delecao)) != Resposta::sim)
            return;
        conexao.deletar(campo_id->text());
    } catch (const FalhaBanco& f) {
        mostrar_falha(janela_, f, texto_clientes::erro_abrir_ao_deletar, texto_clientes::erro_ao_deletar);
        return;
    }
    listar();
    limpar_campos();
    dialogos().informacao(janela_, texto(texto_clientes::titulo_deletado), texto(texto_clientes::deletado));
}

// Neither field is required, unlike in gravar: both go to the query as they stand, even empty. A
// failure returns early and keeps the criteria in the fields.
void Clientes_ux::procurar()
{
    std::vector<Cliente> achados;
    try {
        achados = banco_.conectar().procurar(campo_nome->text(), campo_endereco->text());
    } catch (const FalhaBanco& f) {
        mostrar_falha(janela_, f, texto_clientes::erro_abrir_ao_procurar, texto_clientes::erro_ao_procurar);
        return;
    }
    if (!achados.empty()) {
        preencher(std::move(achados));
        // Makes the next Escape bring back the whole list instead of closing the window.
        lista_filtrada_ = true;
    } else {
        dialogos().informacao(janela_, texto(texto_clientes::titulo_nada_encontrado),
                              texto(texto_clientes::nada_encontrado));
        listar();
    }
    limpar_campos();
}

void Clientes_ux::executar()
{
    // No default case, so a compiler can warn here when Acao gains a value that is not handled.
    switch (acao_) {
    case Acao::adicionar:
        adicionar();
        break;
    case Acao::alterar:
        alterar();
        break;
    case Acao::procurar:
        procurar();
        break;
    }
}

// Switches the buttons that start something. botao_executar and botao_cancelar are left out
// because they go the opposite way: enabled while these five are not. The list stays usable
// throughout.
void Clientes_ux::habilitar_navegacao(bool sim)
{
    for (QPushButton* b : {botao_resetar, botao_alterar, botao_deletar, botao_procurar, botao_novo})
        b->setEnabled(sim);
}

void Clientes_ux::bloquear_navegacao()
{
    habilitar_navegacao(false);
}

// For adding and searching, which start from blank fields. campo_id is emptied too, so the id of a
// row selected before does not linger, but it stays read-only.
void Clientes_ux::abrir_campos_vazios()
{
    botao_executar->setEnabled(true);
    campo_id->clear();
    for (QLineEdit* campo : {campo_nome, campo_endereco}) {
        campo->clear();
        campo->setReadOnly(false);
    }
    bloquear_navegacao();
}

void Clientes_ux::ligar_retorno(Acao acao)
{
    acao_ = acao;
    retorno_ligado_ = true;
}

// Changing keeps the field contents, as they are the values to edit; adding and searching blank
// them. A change without a selected client returns before any button, lock or acao_ is altered,
// and only the focus has moved.
void Clientes_ux::preparar(Acao acao)
{
    campo_nome->setFocus();
    if (acao == Acao::alterar) {
        if (campo_id->text().isEmpty()) {
            dialogos().erro(janela_, texto(texto_clientes::titulo_alterar_sem_selecao),
                            texto(texto_clientes::alterar_sem_selecao));
            return;
        }
        botao_executar->setEnabled(true);
        campo_nome->setReadOnly(false);
        campo_endereco->setReadOnly(false);
        bloquear_navegacao();
    } else {
        abrir_campos_vazios();
    }
    botao_cancelar->setEnabled(true);
    ligar_retorno(acao);
}

// Back to idle, from whichever operation. The rows shown and lista_filtrada_ are not touched, so
// callers that want the whole list call listar() themselves.
void Clientes_ux::limpar_campos()
{
    for (QLineEdit* campo : {campo_id, campo_nome, campo_endereco}) {
        campo->clear();
        campo->setReadOnly(true);
    }
    habilitar_navegacao(true);
    botao_executar->setEnabled(false);
    botao_cancelar->setEnabled(false);
}

// After a search with matches, botao_cancelar is already disabled but lista_filtrada_ is true: the
// first Escape reloads the whole list, which clears the flag, and a second one closes the window.
// If the reload fails the flag stays set and Escape tries again.
void Clientes_ux::cancelar()
{
    // With nothing under way (no operation entered, the whole list shown)
    // Escape leaves the window, as "Fechar" does; otherwise it gives up what
    // is under way.
    const bool ocioso = !botao_cancelar->isEnabled() && !lista_filtrada_;
    if (ocioso) {
        janela_->close();
        return;
    }
    limpar_campos();
    listar();
}

int Clientes_ux::linha_selecionada() const
{
    const QItemSelectionModel* selecao = lista->selectionModel();
    const QModelIndexList selecionadas = selecao->selectedRows();
    if (selecionadas.isEmpty())
        return -1;
    // The current row need not be selected: Ctrl+click can deselect the row it lands on. With rows
    // 2 and 5 selected, a current row 5 gives 5, while a current row 3 falls through to the first
    // selected one.
    const QModelIndex atual = lista->currentIndex();
    if (atual.isValid() && selecao->isRowSelected(atual.row()))
        return atual.row();
    return selecionadas.first().row();
}

// Runs at each selection change. An emptied selection leaves the fields as they were. Picking a
// row during an entry ends that entry: its text is overwritten, the fields lock and the buttons
// return to idle.
void Clientes_ux::copiar_selecionado()
{
    const int linha = linha_selecionada();
    if (linha < 0)
        return;
    const Cliente& c = clientes->cliente(linha);
    campo_id->setText(c.id_cliente);
    campo_nome->setText(c.des_cliente);
    campo_endereco->setText(c.end_cliente);
    habilitar_navegacao(true);
    botao_executar->setEnabled(false);
    botao_cancelar->setEnabled(false);
    for (QLineEdit* campo : {campo_id, campo_nome, campo_endereco})
        campo->setReadOnly(true);
}

// Takes the values from the selected row of the model, not from the fields, so text typed but not
// saved is not copied.
void Clientes_ux::adicionar_como(bool como_solicitante)
{
    const QModelIndexList selecionadas = lista->selectionModel()->selectedRows();
    if (selecionadas.isEmpty()) {
        dialogos().erro(janela_, QString(),
                        QStringLiteral("Selecione um cadastro a tabela e tente novamente"));
        return;
    }
    // Copied before the window closes and takes the list with it.
    const Cliente c = clientes->cliente(selecionadas.first().row());
    // Only name and address go into the record, under the keys of the chosen role; the other
    // role's keys and the client's id are left out.
    ficha_.definir(como_solicitante ? chave_ficha::solicitante : chave_ficha::nome_cliente, c.des_cliente);
    ficha_.definir(como_solicitante ? chave_ficha::endereco_solicitante : chave_ficha::endereco_cliente,
                   c.end_cliente);
    janela_->close();
}

// The window owns the returned object, so the caller must not delete it. A null `janela_principal`
// gives a window without a parent. The result is returned even when the database could not be
// read; construido() tells.
Clientes_ux* abrir_clientes(QWidget* janela_principal, FichaCalibracao& ficha)
{
    auto* janela = new QWidget(janela_principal ? janela_principal->window() : nullptr, Qt::Window);
    return new Clientes_ux(janela, ficha);
}

} // namespace qpc
