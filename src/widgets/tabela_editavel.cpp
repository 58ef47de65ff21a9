/*
 * Shows a results model as a table that the user edits through one line edit laid over the cell. A
 * double click or a newly inserted row sets linha_editada_ and coluna_atual_, and abrir_editor
 * puts the editor there. Its keys pass through eventFilter: Enter validates, stores the text in
 * ModeloResultados and moves right, Tab moves right without storing, and Escape closes. Leaving a
 * cell goes through encerrar_edicao, which drops the editor but keeps row and column set, so
 * avancar_celula can go on from them.
 */
#include "widgets/tabela_editavel.h"

#include "core/modelo_resultados.h"
#include "widgets/modelo_tabela.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace qpc {

namespace {

using Origem = ModeloResultados::Origem;

const char* const nome_editor = "editor_celula";
constexpr int largura_minima_coluna = 100;

QString texto_contador(int n)
{
    return "Selecionado(s): " + QString::number(n);
}

QPushButton* botao_link(const QString& texto, const char* papel, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setProperty("papel", papel);
    b->setProperty("link", true);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The view starts without a parent and is adopted by the frame's layout below, so the frame owns
// the view and destroys it. It must therefore be created with new.
TabelaEditavel::TabelaEditavel(QWidget* pai, ModeloResultados& resultados, OpcoesTabela opcoes)
    : QTreeView(nullptr), opcoes_(std::move(opcoes))
{
    if (!opcoes_.fonte)
        opcoes_.fonte = QFont(QApplication::font().family(), 11);

    moldura_ = new QFrame(pai);
    moldura_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* vertical = new QVBoxLayout(moldura_);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    auto* quadro_vista = new QFrame(moldura_);
    auto* layout_vista = new QVBoxLayout(quadro_vista);
    layout_vista->setContentsMargins(0, 0, 0, 0);
    layout_vista->addWidget(this);
    vertical->addWidget(quadro_vista, 1);

    auto* barra = new QFrame(moldura_);
    barra->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout_barra = new QHBoxLayout(barra);
    layout_barra->setContentsMargins(0, 0, 0, 0);
    layout_barra->setSpacing(0);
    rotulo_selecionados_ = new QLabel(texto_contador(0), barra);
    rotulo_selecionados_->setObjectName("selecionados");
    botao_apagar_ = botao_link(opcoes_.rotulos.value(0), "danger", barra);
    botao_adicionar_ = botao_link(opcoes_.rotulos.value(1), "primary", barra);
    layout_barra->addSpacing(10);
    layout_barra->addWidget(rotulo_selecionados_);
    layout_barra->addSpacing(10);
    layout_barra->addStretch(1);
    layout_barra->addWidget(botao_apagar_);
    layout_barra->addSpacing(10);
    layout_barra->addWidget(botao_adicionar_);
    layout_barra->addSpacing(10);
    vertical->addWidget(barra);

    rotulo_verificacao_ = new QLabel(moldura_);
    rotulo_verificacao_->setProperty("papel", "danger");
    // The label's own margin: a frame restyled while squeezed (as a window's
    // groups are while being built) resets its contents margins to none.
    rotulo_verificacao_->setMargin(10);
    vertical->addWidget(rotulo_verificacao_, 0, Qt::AlignLeft);

    modelo_ = new ModeloTabela(resultados, this);
    // setModel installs a fresh selection model, so the selectionChanged connection below has to
    // come after it.
    setModel(modelo_);

    setProperty("papel", opcoes_.papel_cor);
    header()->setProperty("papel", opcoes_.papel_cor);
    // The header is polished while the view is built, before it has its role.
    header()->style()->unpolish(header());
    header()->style()->polish(header());
    verticalScrollBar()->setProperty("papel", opcoes_.papel_cor);
    horizontalScrollBar()->setProperty("papel", opcoes_.papel_cor);
    setVerticalScrollBarPolicy(opcoes_.rolagem_y ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(opcoes_.rolagem_x ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns share the width evenly but keep a readable minimum, beyond
    // which the horizontal scrollbar takes over. Editing maps a display
    // column straight to a value, so columns cannot be reordered.
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(largura_minima_coluna);
    header()->setSectionResizeMode(QHeaderView::Stretch);

    connect(botao_apagar_, &QPushButton::clicked, this, &TabelaEditavel::apagar_selecionadas);
    connect(botao_adicionar_, &QPushButton::clicked, this, &TabelaEditavel::inserir_linha);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TabelaEditavel::atualizar_selecionados);
    // A reset empties the selection without emitting selectionChanged, so the counter needs this
    // signal as well.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &TabelaEditavel::atualizar_selecionados);
    horizontalScrollBar()->installEventFilter(this);

    // The editor stays over its own cell however the rows move beneath it;
    // model changes are followed once the view has laid them out.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TabelaEditavel::acompanhar_editor);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TabelaEditavel::acompanhar_editor);
    connect(header(), &QHeaderView::sectionResized, this, &TabelaEditavel::acompanhar_editor);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, &TabelaEditavel::acompanhar_editor,
            Qt::QueuedConnection);
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, &TabelaEditavel::acompanhar_editor,
            Qt::QueuedConnection);
    connect(modelo_, &QAbstractItemModel::modelReset, this, &TabelaEditavel::acompanhar_editor,
            Qt::QueuedConnection);

    // Laying out now gives the view its built size before it is shown; resizeEvent ends an edit at
    // any size other than this one.
    moldura_->layout()->activate();
    tamanho_inicial_ = size();
}

ModeloResultados& TabelaEditavel::resultados() const
{
    return modelo_->resultados();
}

// Still gives the last edited row after the editor has closed, because encerrar_edicao does not
// reset it; a value here does not mean an edit is open.
std::optional<int> TabelaEditavel::linha_atual() const
{
    if (!linha_editada_.isValid())
        return std::nullopt;
    return linha_editada_.row();
}

int TabelaEditavel::indice_coluna(const QString& coluna) const
{
    const int c = static_cast<int>(resultados().colunas().indexOf(coluna));
    if (c < 0)
        throw std::invalid_argument(("Coluna desconhecida: " + coluna).toStdString());
    return c;
}

void TabelaEditavel::definir_titulo(const QString& coluna, const QString& texto)
{
    modelo_->definir_titulo(indice_coluna(coluna), texto);
}

void TabelaEditavel::definir_alinhamento(const QString& coluna, Qt::Alignment alinhamento)
{
    modelo_->definir_alinhamento(indice_coluna(coluna), alinhamento);
}

// selectedRows() promises no order; sorting lets inserir_linha take last() as the selected row
// furthest down.
QList<int> TabelaEditavel::linhas_selecionadas() const
{
    QList<int> linhas;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

void TabelaEditavel::atualizar_selecionados()
{
    rotulo_selecionados_->setText(texto_contador(static_cast<int>(linhas_selecionadas().size())));
}

// The new row goes below the lowest selected one: with rows 1 and 3 selected it lands at 4; with
// none selected in a table of 5 rows it lands at 5, the end.
void TabelaEditavel::inserir_linha()
{
    const QList<int> selecionadas = linhas_selecionadas();
    const int posicao = selecionadas.isEmpty() ? resultados().numero_linhas() : selecionadas.last() + 1;
    resultados().inserir_linhas(posicao, {QStringList(resultados().numero_colunas(), QString())},
                                Origem::usuario);
    const QModelIndex nova = modelo_->index(posicao, 0);
    setCurrentIndex(nova);
    scrollTo(nova);
    linha_editada_ = nova;
    coluna_atual_ = 0;
    // abrir_editor needs the cell's rectangle inside the viewport, so the short delay gives the
    // view time to lay out and scroll to the new row.
    QTimer::singleShot(10, this, &TabelaEditavel::editar_primeira_celula);
}

void TabelaEditavel::apagar_selecionadas()
{
    resultados().remover_linhas(linhas_selecionadas(), Origem::usuario);
    rotulo_selecionados_->setText(texto_contador(0));
}

void TabelaEditavel::editar_primeira_celula()
{
    coluna_atual_ = 0;
    abrir_editor(0);
}

// The row is kept as its column 0 index and the column as a number, so moving right changes only
// the number. A double click outside the rows gives an invalid index and changes nothing.
void TabelaEditavel::editar_celula(const QModelIndex& celula)
{
    if (!celula.isValid())
        return;
    linha_editada_ = celula.siblingAtColumn(0);
    coluna_atual_ = celula.column();
    abrir_editor(celula.column());
}

void TabelaEditavel::abrir_editor(int coluna)
{
    // A worked-out column is never edited.
    if (!linha_editada_.isValid() || coluna < 0 || coluna >= modelo_->colunas_guardadas())
        return;
    const int linha = linha_editada_.row();
    // visualRect is in viewport coordinates, which is why the editor is a child of the viewport. A
    // cell scrolled out of sight opens no editor.
    const QRect caixa = visualRect(modelo_->index(linha, coluna));
    if (!caixa.isValid() || !viewport()->rect().intersects(caixa))
        return;
    retirar_editores();

    auto* editor = new QLineEdit(viewport());
    editor->setObjectName(nome_editor);
    editor->setFrame(false);
    editor->setFont(*opcoes_.fonte);
    editor->setAlignment(opcoes_.alinhamento_editor);
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setGeometry(caixa);
    editor->setText(resultados().texto(linha, coluna));
    editor_ = editor;
    pintar_editor(false);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->installEventFilter(this);
    // Nothing here turns this off again: from the first edit on, each left press calls
    // encerrar_edicao, even with no editor open, which clears the message and may check the
    // selected rows again.
    clique_encerra_ = true;
}

void TabelaEditavel::pintar_editor(bool erro)
{
    texto_em_erro_ = erro;
    // A plain entry: the toolkit's own light base under black (or red) text,
    // whatever the theme does to other entries.
    const QColor base = QApplication::style()->standardPalette().color(QPalette::Base);
    editor_->setStyleSheet(QString("QLineEdit { color: %1; background-color: %2; border: none; }")
                               .arg(erro ? "red" : "black", base.name()));
}

void TabelaEditavel::retirar_editores()
{
    editor_ = nullptr;
    const auto editores = viewport()->findChildren<QLineEdit*>(nome_editor, Qt::FindDirectChildrenOnly);
    for (QLineEdit* e : editores) {
        // Moving the focus below sends the editor a FocusOut; with the filter still on, that event
        // would no longer be the editor's own business but pass through eventFilter in the middle
        // of this loop.
        e->removeEventFilter(this);
        // deleteLater leaves the widget alive until control returns to the event loop; without its
        // name, a second call before that does not find it.
        e->setObjectName(QString());
        if (e->hasFocus())
            setFocus(Qt::OtherFocusReason);
        e->hide();
        // The editor may be inside its own event handler right now.
        e->deleteLater();
    }
}

void TabelaEditavel::acompanhar_editor()
{
    if (!editor_)
        return;
    if (!linha_editada_.isValid() || !coluna_atual_) {
        encerrar_edicao();
        return;
    }
    editor_->setGeometry(visualRect(modelo_->index(linha_editada_.row(), *coluna_atual_)));
}

// False means the text was refused and the editor stays open, in red, with the message shown. True
// means nothing was open or the edit was closed. Without a validar function any text passes.
bool TabelaEditavel::confirmar_edicao()
{
    if (!editor_)
        return true;
    if (opcoes_.validar && !opcoes_.validar(editor_->text())) {
        pintar_editor(true);
        rotulo_verificacao_->setText(opcoes_.texto_erro);
        return false;
    }
    salvar_edicao(false);
    return true;
}

void TabelaEditavel::avancar_celula(bool descartar)
{
    if (!editor_)
        return;
    if (descartar)
        salvar_edicao(true);
    else if (!confirmar_edicao())
        return;
    // The editor is closed by now and its row may be gone too, as ao_salvar_celula can run any
    // code during the save.
    if (!coluna_atual_ || !linha_editada_.isValid())
        return;
    // With 4 stored columns, column 2 leads to 3; from 3 the next would be 4, so the edit ends
    // there and does not wrap to the next row.
    const int proxima = *coluna_atual_ + 1;
    if (proxima >= modelo_->colunas_guardadas())
        return;
    coluna_atual_ = proxima;
    abrir_editor(proxima);
}

// To store, editor_ must be set; its text is read before encerrar_edicao clears the pointer.
// ao_salvar_celula runs after the value has been handed to the results and before the editor
// closes.
void TabelaEditavel::salvar_edicao(bool descartar)
{
    if (!descartar && linha_editada_.isValid() && coluna_atual_) {
        resultados().definir_texto(linha_editada_.row(), *coluna_atual_, editor_->text(), Origem::usuario);
        if (opcoes_.ao_salvar_celula)
            opcoes_.ao_salvar_celula();
    }
    encerrar_edicao();
}

// Closes without storing, and also runs when no editor is open. The message is cleared before the
// check so that validar_selecionadas can set it again.
void TabelaEditavel::encerrar_edicao()
{
    retirar_editores();
    rotulo_verificacao_->clear();
    if (opcoes_.validar && opcoes_.validar_ao_sair)
        validar_selecionadas();
}

// Calls validar without testing it, so the caller must. One refused cell marks the whole row, and
// the || skips validar for the remaining cells; a row that passes has its mark removed.
void TabelaEditavel::validar_selecionadas()
{
    for (const int linha : linhas_selecionadas()) {
        bool falha = false;
        for (const ValorCelula& c : resultados().valores_linha(linha))
            falha = falha || !opcoes_.validar(c.texto);
        modelo_->definir_destaque(linha, falha);
        if (falha)
            rotulo_verificacao_->setText(opcoes_.texto_erro);
    }
}

bool TabelaEditavel::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (editor_ && objeto == editor_) {
        if (tipo == QEvent::KeyPress) {
            // Returning true consumes the key, so Enter and Tab neither reach the line edit nor
            // move the focus. Shift+Tab arrives as Key_Backtab and takes the default branch.
            switch (static_cast<QKeyEvent*>(evento)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                avancar_celula(false);
                return true;
            case Qt::Key_Tab:
                avancar_celula(true);
                return true;
            case Qt::Key_Escape:
                encerrar_edicao();
                return true;
            default:
                if (texto_em_erro_) {
                    pintar_editor(false);
                    rotulo_verificacao_->clear();
                }
                return false;
            }
        }
        // Losing the focus drops the text unsaved, also when another window is activated; a popup
        // opening over the editor leaves the edit open.
        if (tipo == QEvent::FocusOut && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
            encerrar_edicao();
    } else if (objeto == horizontalScrollBar() && tipo == QEvent::MouseButtonPress) {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(evento)->button();
        if (b == Qt::LeftButton || b == Qt::MiddleButton)
            encerrar_edicao();
    }
    return QTreeView::eventFilter(objeto, evento);
}

void TabelaEditavel::mousePressEvent(QMouseEvent* evento)
{
    // Ends the edit before the base class changes the selection, so validar_selecionadas checks
    // the rows that were selected until this click.
    if (clique_encerra_ && evento->button() == Qt::LeftButton)
        encerrar_edicao();
    QTreeView::mousePressEvent(evento);
}

void TabelaEditavel::mouseDoubleClickEvent(QMouseEvent* evento)
{
    QTreeView::mouseDoubleClickEvent(evento);
    if (evento->button() == Qt::LeftButton)
        editar_celula(indexAt(evento->position().toPoint()));
}

void TabelaEditavel::keyPressEvent(QKeyEvent* evento)
{
    // Reached with the focus on the view; inside the editor, Delete edits the text instead.
    if (evento->key() == Qt::Key_Delete) {
        apagar_selecionadas();
        evento->accept();
        return;
    }
    QTreeView::keyPressEvent(evento);
}

void TabelaEditavel::wheelEvent(QWheelEvent* evento)
{
    // Accepting the event without scrolling keeps the edited cell in place and stops the wheel
    // from moving an outer scroll area.
    if (editor_) {
        evento->accept();
        return;
    }
    QTreeView::wheelEvent(evento);
}

void TabelaEditavel::resizeEvent(QResizeEvent* evento)
{
    QTreeView::resizeEvent(evento);
    if (size() != tamanho_inicial_)
        encerrar_edicao();
}

// Asks for room for linhas_visiveis rows whether or not they exist. With a header of 24 pixels, 10
// rows of 20, a frame of 1 and a scrollbar of 16, the height is 24 + 200 + 2 + 16 = 242.
QSize TabelaEditavel::sizeHint() const
{
    QSize s = QTreeView::sizeHint();
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    opcao.features |= QStyleOptionViewItem::HasDisplay;
    opcao.text = "0";
    const int linha = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opcao, QSize(), this).height();
    int altura = header()->sizeHint().height() + opcoes_.linhas_visiveis * linha + 2 * frameWidth();
    if (opcoes_.rolagem_x)
        altura += horizontalScrollBar()->sizeHint().height();
    s.setHeight(altura);
    return s;
}

} // namespace qpc
