/*
 * Shows an editable flat table inside a frame of its own, with a selection counter, buttons to
 * delete and add rows, and a line for validation messages. A double click or a new row sets
 * linha_atual_ and current_column_, and abrir_editor lays a line edit over that cell. Keys and
 * focus changes in the editor arrive through eventFilter, which calls next_cell to go on or
 * on_exit_cell to stop. Text reaches the row only through save_edit, so other ways of leaving the
 * editor drop it. Each row also stores how many values it holds, which reading and validation rely
 * on.
 */
#include "widgets/powertable.h"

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

#include <stdexcept>

namespace qpc {

namespace {

// How many values a row holds; it can be fewer (or more) than the columns.
constexpr int dado_quantidade = Qt::UserRole + 1;
const char* const nome_editor = "editor_celula";
constexpr int largura_minima_coluna = 100;

// The count is kept apart from columnCount() because setting an alignment or background past the
// last text widens the item without adding a value.
int quantidade(const QTreeWidgetItem* item)
{
    const QVariant v = item->data(0, dado_quantidade);
    return v.isValid() ? v.toInt() : item->columnCount();
}

QStringList textos_item(const QTreeWidgetItem* item)
{
    QStringList r;
    const int n = quantidade(item);
    for (int c = 0; c < n; ++c)
        r << item->text(c);
    return r;
}

QString valor_celula(const QTreeWidgetItem* item, int coluna)
{
    return coluna < quantidade(item) ? item->text(coluna) : QString();
}

// Storing past the row's end lengthens it; the item holds the cells before
// it as empty text.
void guardar_celula(QTreeWidgetItem* item, int coluna, const QString& texto)
{
    item->setText(coluna, texto);
    // In a row of 2 values, storing in column 4 raises the count to 5, and columns 2 and 3 read as
    // empty text.
    if (coluna >= quantidade(item))
        item->setData(0, dado_quantidade, coluna + 1);
}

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

// The table starts without a parent and gets one when the layout below takes it in. From then on
// it lives inside moldura_ and is destroyed with it, so moldura_ is the widget that stands under
// `pai`.
PowerTable::PowerTable(QWidget* pai, OpcoesPowerTable opcoes)
    : QTreeWidget(nullptr), opcoes_(std::move(opcoes))
{
    if (!opcoes_.font)
        opcoes_.font = QFont(QApplication::font().family(), 11);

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
    lbl_selecionados_ = new QLabel(texto_contador(0), barra);
    btn_apagar_ = botao_link(opcoes_.labels.value(0), "danger", barra);
    btn_adicionar_ = botao_link(opcoes_.labels.value(1), "primary", barra);
    layout_barra->addSpacing(10);
    layout_barra->addWidget(lbl_selecionados_);
    layout_barra->addSpacing(10);
    layout_barra->addStretch(1);
    layout_barra->addWidget(btn_apagar_);
    layout_barra->addSpacing(10);
    layout_barra->addWidget(btn_adicionar_);
    layout_barra->addSpacing(10);
    vertical->addWidget(barra);

    lbl_verif_ = new QLabel(moldura_);
    lbl_verif_->setProperty("papel", "danger");
    lbl_verif_->setContentsMargins(10, 10, 10, 10);
    vertical->addWidget(lbl_verif_, 0, Qt::AlignLeft);

    setProperty("papel", opcoes_.papel_cor);
    header()->setProperty("papel", opcoes_.papel_cor);
    // The header is polished while the view is built, before it has its role.
    header()->style()->unpolish(header());
    header()->style()->polish(header());
    verticalScrollBar()->setProperty("papel", opcoes_.papel_cor);
    horizontalScrollBar()->setProperty("papel", opcoes_.papel_cor);
    setVerticalScrollBarPolicy(opcoes_.y_scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(opcoes_.x_scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    setColumnCount(opcoes_.colunas.size());
    setHeaderLabels(opcoes_.colunas);
    alinhamentos_ = QVector<Qt::Alignment>(opcoes_.colunas.size(), Qt::AlignLeft | Qt::AlignVCenter);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns share the width evenly but keep a readable minimum, beyond
    // which the horizontal scrollbar takes over. Editing maps a display
    // column straight to a value, so columns cannot be reordered.
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(largura_minima_coluna);
    header()->setSectionResizeMode(QHeaderView::Stretch);

    connect(btn_apagar_, &QPushButton::clicked, this, &PowerTable::delete_items);
    connect(btn_adicionar_, &QPushButton::clicked, this, &PowerTable::insert_line);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &PowerTable::atualiza_selecionados);
    horizontalScrollBar()->installEventFilter(this);

    // The editor stays over its own cell however the rows move beneath it;
    // model changes are followed once the view has laid them out.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PowerTable::acompanhar_editor);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &PowerTable::acompanhar_editor);
    connect(header(), &QHeaderView::sectionResized, this, &PowerTable::acompanhar_editor);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &PowerTable::acompanhar_editor,
            Qt::QueuedConnection);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &PowerTable::acompanhar_editor,
            Qt::QueuedConnection);
    connect(model(), &QAbstractItemModel::modelReset, this, &PowerTable::acompanhar_editor,
            Qt::QueuedConnection);

    moldura_->layout()->activate();
    width_tree_ = width();
    height_tree_ = height();
}

// Null when no row has been taken up for editing or its index is no longer valid.
QTreeWidgetItem* PowerTable::current_item() const
{
    return linha_atual_.isValid() ? itemFromIndex(linha_atual_) : nullptr;
}

// Columns are found by the names in the options, which definir_titulo leaves alone, so a new
// heading does not change the name to look up. An unknown name throws.
int PowerTable::indice_coluna(const QString& coluna) const
{
    const int c = opcoes_.colunas.indexOf(coluna);
    if (c < 0)
        throw std::invalid_argument(("Coluna desconhecida: " + coluna).toStdString());
    return c;
}

void PowerTable::definir_titulo(const QString& coluna, const QString& texto)
{
    headerItem()->setText(indice_coluna(coluna), texto);
}

void PowerTable::definir_alinhamento(const QString& coluna, Qt::Alignment alinhamento)
{
    const int c = indice_coluna(coluna);
    alinhamentos_[c] = alinhamento;
    headerItem()->setTextAlignment(c, alinhamento);
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setTextAlignment(c, alinhamento);
}

QTreeWidgetItem* PowerTable::criar_item(const QStringList& valores) const
{
    // Owned by the view once inserted.
    auto* item = new QTreeWidgetItem(valores);
    item->setData(0, dado_quantidade, valores.size());
    // Runs over all the table's columns, not just those with a value, so cells added to a short
    // row later already have their alignment.
    for (int c = 0; c < alinhamentos_.size(); ++c)
        item->setTextAlignment(c, alinhamentos_[c]);
    return item;
}

void PowerTable::adicionar_linha(const QStringList& valores)
{
    addTopLevelItem(criar_item(valores));
}

void PowerTable::apagar_todas_linhas()
{
    clear();
}

QStringList PowerTable::textos_linha(int linha) const
{
    const QTreeWidgetItem* item = topLevelItem(linha);
    return item ? textos_item(item) : QStringList();
}

Linha PowerTable::valores_linha(int linha) const
{
    return ler_linha(textos_linha(linha));
}

Matriz PowerTable::get_matrix() const
{
    Matriz m;
    m.reserve(static_cast<size_t>(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        m.push_back(valores_linha(i));
    return m;
}

std::variant<Linha, Matriz> PowerTable::get_values(std::optional<QString> coluna,
                                                   std::optional<std::variant<int, QString>> linha) const
{
    Matriz m = get_matrix();
    const QString* linha_texto = linha ? std::get_if<QString>(&*linha) : nullptr;
    // "all" for both gives the whole matrix. Otherwise exactly one of the two may be given, and
    // "all" for the row alone is refused below.
    if (coluna && *coluna == "all" && linha_texto && *linha_texto == "all")
        return m;
    if (!coluna && !linha)
        throw std::invalid_argument("Informe a coluna ou a linha a ler.");
    if (coluna && linha)
        throw std::invalid_argument("Informe só a coluna ou só a linha, ou \"all\" nas duas.");
    if (coluna) {
        const size_t c = static_cast<size_t>(indice_coluna(*coluna));
        Linha r;
        r.reserve(m.size());
        // A short row shows its missing cells empty, and so they read.
        for (const Linha& l : m)
            r.push_back(c < l.size() ? l[c] : Celula{});
        return r;
    }
    if (linha_texto)
        throw std::invalid_argument(("Posição de linha inválida: " + *linha_texto).toStdString());
    const int n = static_cast<int>(m.size());
    const int pedida = std::get<int>(*linha);
    // Negative positions count from the end: with 5 rows, -1 reads row 4, while -6 becomes -1 and
    // is out of range.
    const int pos = pedida < 0 ? n + pedida : pedida;
    if (pos < 0 || pos >= n)
        throw std::out_of_range("A tabela não tem a linha " + std::to_string(pedida) + ".");
    return m[static_cast<size_t>(pos)];
}

QString PowerTable::selecionados_var() const
{
    return lbl_selecionados_->text();
}

void PowerTable::atualiza_selecionados()
{
    lbl_selecionados_->setText(texto_contador(selectedItems().size()));
}

void PowerTable::insert_line()
{
    QTreeWidgetItem* item = criar_item(QStringList(columnCount(), QString()));
    int apos = -1;
    // The new row goes under the lowest selected one, whatever order the selection is listed in;
    // with nothing selected it goes last.
    for (QTreeWidgetItem* s : selectedItems())
        apos = std::max(apos, indexOfTopLevelItem(s));
    if (apos >= 0)
        insertTopLevelItem(apos + 1, item);
    else
        addTopLevelItem(item);
    setCurrentItem(item);
    scrollToItem(item);
    // Set after the insertion, since an item outside the tree has no index. The short timer opens
    // the editor from the event loop, once the current event has been dealt with.
    linha_atual_ = indexFromItem(item, 0);
    current_column_ = 0;
    QTimer::singleShot(10, this, &PowerTable::show_entry_in_cell);
}

void PowerTable::delete_items()
{
    // Deleting a QTreeWidgetItem also takes it out of its tree. selectedItems returns a list of
    // its own, so the removals do not disturb the loop.
    qDeleteAll(selectedItems());
    lbl_selecionados_->setText(texto_contador(0));
}

void PowerTable::show_entry_in_cell()
{
    current_column_ = 0;
    abrir_editor(0);
}

void PowerTable::on_double_click(const QModelIndex& celula)
{
    if (!celula.isValid())
        return;
    // The row is kept as the index of its column 0 and the column apart, so moving sideways
    // changes only current_column_.
    linha_atual_ = celula.siblingAtColumn(0);
    current_column_ = celula.column();
    abrir_editor(celula.column());
}

// Does nothing without a current row, for a column out of range, or for a cell scrolled wholly out
// of view. An editor that is already open is taken away without storing its text.
void PowerTable::abrir_editor(int coluna)
{
    QTreeWidgetItem* item = current_item();
    if (!item || coluna < 0 || coluna >= columnCount())
        return;
    const QRect caixa = visualRect(indexFromItem(item, coluna));
    if (!caixa.isValid() || !viewport()->rect().intersects(caixa))
        return;
    retirar_editores();

    auto* editor = new QLineEdit(viewport());
    editor->setObjectName(nome_editor);
    editor->setFrame(false);
    editor->setFont(*opcoes_.font);
    editor->setAlignment(opcoes_.justify);
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setGeometry(caixa);
    editor->setText(valor_celula(item, coluna));
    // pintar_editor works on entry_, so this comes first. The event filter goes in last, after the
    // editor has been given the focus.
    entry_ = editor;
    pintar_editor(false);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    configure_binds(editor);
}

void PowerTable::configure_binds(QLineEdit* editor)
{
    editor->installEventFilter(this);
    clique_encerra_ = true;
}

void PowerTable::pintar_editor(bool erro)
{
    texto_em_erro_ = erro;
    // A plain entry: the toolkit's own light base under black (or red) text,
    // whatever the theme does to other entries.
    const QColor base = QApplication::style()->standardPalette().color(QPalette::Base);
    entry_->setStyleSheet(QString("QLineEdit { color: %1; background-color: %2; border: none; }")
                              .arg(erro ? "red" : "black", base.name()));
}

void PowerTable::retirar_editores()
{
    // entry_ is cleared and the filter removed before the focus moves, so the loss of focus caused
    // here does not come back through eventFilter as another exit.
    entry_ = nullptr;
    const auto editores = viewport()->findChildren<QLineEdit*>(nome_editor, Qt::FindDirectChildrenOnly);
    for (QLineEdit* e : editores) {
        e->removeEventFilter(this);
        // deleteLater leaves the editor among the viewport's children for a while; without its
        // name, the next search passes it by.
        e->setObjectName(QString());
        // The table takes the focus itself, as hiding a focused editor could let Qt hand it to
        // another widget.
        if (e->hasFocus())
            setFocus(Qt::OtherFocusReason);
        e->hide();
        // The editor may be inside its own event handler right now.
        e->deleteLater();
    }
}

void PowerTable::acompanhar_editor()
{
    if (!entry_)
        return;
    // The test is whether current_column_ holds a value, so column 0 counts as present.
    if (!linha_atual_.isValid() || !current_column_) {
        on_exit_cell();
        return;
    }
    entry_->setGeometry(visualRect(model()->index(linha_atual_.row(), *current_column_)));
}

// With `tab` false the text is validated and stored before moving on; with `tab` true it is
// neither. A refused text keeps the editor open, in red, with the message below the table. On the
// last column the editor closes and none follows.
void PowerTable::next_cell(bool tab)
{
    if (!entry_)
        return;
    if (!tab && opcoes_.validate && !opcoes_.validate(entry_->text())) {
        pintar_editor(true);
        lbl_verif_->setText(opcoes_.error_prompt);
        return;
    }
    save_edit(tab);
    // Checked again because exec_func has run inside save_edit and may have changed the rows.
    if (!current_column_ || !current_item())
        return;
    const int proxima = *current_column_ + 1;
    if (proxima >= columnCount())
        return;
    current_column_ = proxima;
    abrir_editor(proxima);
}

// Reads entry_, so an editor must be open, as next_cell makes sure. The text is stored before
// exec_func runs, so that call finds the new value in the table.
void PowerTable::save_edit(bool tab)
{
    QTreeWidgetItem* item = current_item();
    if (!tab && item && current_column_) {
        guardar_celula(item, *current_column_, entry_->text());
        if (opcoes_.exec_func)
            opcoes_.exec_func();
    }
    on_exit_cell();
}

// Works with or without an open editor. The message is cleared before the validation, which may
// set it again; the other way round, a fresh error would be wiped out.
void PowerTable::on_exit_cell()
{
    retirar_editores();
    lbl_verif_->clear();
    if (opcoes_.validate && opcoes_.on_exit_validate)
        validar_selecionados();
}

// Judges whole selected rows, not just the edited cell: one refused value turns the background red
// in every column, and a row that passes has its background removed. After the first refusal the
// validator is not called again for that row.
void PowerTable::validar_selecionados()
{
    const QBrush vermelho{QColor(Qt::red)};
    for (QTreeWidgetItem* item : selectedItems()) {
        bool falha = false;
        for (const Celula& c : ler_linha(textos_item(item)))
            falha = falha || !opcoes_.validate(c.texto);
        for (int c = 0; c < columnCount(); ++c)
            item->setData(c, Qt::BackgroundRole, falha ? QVariant(vermelho) : QVariant());
        if (falha)
            lbl_verif_->setText(opcoes_.error_prompt);
    }
}

void PowerTable::on_resize()
{
    if (width() != width_tree_ || height() != height_tree_)
        on_exit_cell();
}

bool PowerTable::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (entry_ && objeto == entry_) {
        if (tipo == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(evento)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                next_cell(false);
                // Returning true keeps the key from the line edit and from Qt's own handling,
                // which for Tab would move the focus.
                return true;
            case Qt::Key_Tab:
                next_cell(true);
                return true;
            case Qt::Key_Escape:
                on_exit_cell();
                return true;
            default:
                // The first other key after a refusal turns the text black again, then goes on to
                // the line edit.
                if (texto_em_erro_) {
                    pintar_editor(false);
                    lbl_verif_->clear();
                }
                return false;
            }
        }
        // A popup that takes the focus does not end the edit; losing it for another reason does,
        // and the text is not stored.
        if (tipo == QEvent::FocusOut && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
            on_exit_cell();
    } else if (objeto == horizontalScrollBar() && tipo == QEvent::MouseButtonPress) {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(evento)->button();
        if (b == Qt::LeftButton || b == Qt::MiddleButton)
            on_exit_cell();
    }
    return QTreeWidget::eventFilter(objeto, evento);
}

void PowerTable::mousePressEvent(QMouseEvent* evento)
{
    // This runs before the base class changes the selection, so on_exit_cell validates the rows
    // that were selected until now.
    if (clique_encerra_ && evento->button() == Qt::LeftButton)
        on_exit_cell();
    QTreeWidget::mousePressEvent(evento);
}

void PowerTable::mouseDoubleClickEvent(QMouseEvent* evento)
{
    QTreeWidget::mouseDoubleClickEvent(evento);
    if (evento->button() == Qt::LeftButton)
        on_double_click(indexAt(evento->position().toPoint()));
}

void PowerTable::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Delete) {
        delete_items();
        evento->accept();
        return;
    }
    QTreeWidget::keyPressEvent(evento);
}

void PowerTable::wheelEvent(QWheelEvent* evento)
{
    // While a cell is being edited the wheel is swallowed, so the rows do not scroll under the
    // editor.
    if (entry_) {
        evento->accept();
        return;
    }
    QTreeWidget::wheelEvent(evento);
}

void PowerTable::resizeEvent(QResizeEvent* evento)
{
    QTreeWidget::resizeEvent(evento);
    on_resize();
}

QSize PowerTable::sizeHint() const
{
    QSize s = QTreeWidget::sizeHint();
    // The row height is asked of the style for a one-character text, so it is known even for an
    // empty table. A header of 24, 10 visible rows of 20 and a frame of 1 give 24 + 200 + 2 = 226,
    // plus the horizontal scrollbar if it is shown.
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    opcao.features |= QStyleOptionViewItem::HasDisplay;
    opcao.text = "0";
    const int linha = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opcao, QSize(), this).height();
    int altura = header()->sizeHint().height() + opcoes_.linhas_visiveis * linha + 2 * frameWidth();
    if (opcoes_.x_scroll)
        altura += horizontalScrollBar()->sizeHint().height();
    s.setHeight(altura);
    return s;
}

} // namespace qpc
