/*
 * Builds the common parts of the register's dialogs: the window frame with its heading, the
 * buttons and the list view. montar_moldura comes first and returns the two layouts the caller
 * goes on filling. For a list, preparar_lista sets looks and column widths, and fixar_altura_lista
 * then fixes its height.
 */
#include "registry_ux/moldura_registro_ux.h"

#include "resources/imgs.h"
#include "widgets/glifos.h"
#include "widgets/util_ux.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace qpc {

MolduraRegistro montar_moldura(QWidget* janela, const QString& titulo, const QString& cabecalho)
{
    janela->setWindowTitle(titulo);
    aplicar_tema(QStringLiteral("dark"), janela);
    definir_icone(janela, imgs::ico_qpc);

    // No margins here, so what is added to raiz reaches the window's edges; only area is inset.
    auto* raiz = new QVBoxLayout(janela);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Not resizable: the window keeps the size of its content.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    auto* area = new QVBoxLayout;
    area->setContentsMargins(30, 10, 30, 0);
    raiz->addLayout(area);

    auto* rotulo = new QLabel(cabecalho, janela);
    QFont fonte = rotulo->font();
    fonte.setPointSize(12);
    fonte.setBold(true);
    rotulo->setFont(fonte);
    rotulo->setAlignment(Qt::AlignCenter);
    area->addWidget(rotulo);
    return {raiz, area};
}

QPushButton* botao_registro(const QString& legenda, const QString& papel, bool contorno, QWidget* pai)
{
    auto* b = new QPushButton(legenda, pai);
    b->setFont(fonte_simbolos(10, false));
    if (contorno)
        fazer_contorno(b, papel);
    else
        definir_papel(b, papel);
    // Push buttons in a dialog are auto-default, which would let Enter press one by accident.
    b->setAutoDefault(false);
    return b;
}

void preparar_lista(QTreeView* lista, const QList<int>& larguras)
{
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // Always shown, so the room left for the columns does not change with the number of rows.
    lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int c = 0; c < larguras.size(); ++c)
        lista->setColumnWidth(c, larguras[c]);
    // A property set on the list is not passed on to its header and scroll bar, so each gets it.
    for (QWidget* w : std::initializer_list<QWidget*>{lista, lista->header(), lista->verticalScrollBar()})
        w->setProperty("papel", QStringLiteral("primary"));
}

void fixar_altura_lista(QTreeView* lista, int linhas)
{
    // Measured on a sample row as the style draws it.
    const int altura_linha = lista->sizeHintForRow(0);
    // With a header of 24, rows of 20, a frame of 1 and 10 rows: 24 + 200 + 2 = 226.
    lista->setFixedHeight(lista->header()->sizeHint().height() + linhas * altura_linha +
                          2 * lista->frameWidth());
}

} // namespace qpc
