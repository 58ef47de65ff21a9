#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeView;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace qpc {

// What the register's dialogs share: the window of fixed size with its title,
// theme and icon, the bold heading, the buttons in their roles and the list.
struct MolduraRegistro {
    QVBoxLayout* raiz; // the whole window, for the separator and the bottom bar
    QVBoxLayout* area; // inside the 30 px side margins, under the heading
};
MolduraRegistro montar_moldura(QWidget* janela, const QString& titulo, const QString& cabecalho);

QPushButton* botao_registro(const QString& legenda, const QString& papel, bool contorno, QWidget* pai);

// Headings only, one selectable row, in the primary role, `linhas` rows high.
void preparar_lista(QTreeWidget* lista, const QStringList& titulos, const QList<int>& larguras, int linhas);
// The same for a view over a model of its own, which gives the headings;
// then `fixar_altura_lista` while the model holds a sample row.
void preparar_lista(QTreeView* lista, const QList<int>& larguras);
void fixar_altura_lista(QTreeView* lista, int linhas);

} // namespace qpc
