#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeView;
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

// A view over a model of its own, which gives the headings: one selectable
// row, in the primary role; then `fixar_altura_lista` while the model holds
// a sample row.
void preparar_lista(QTreeView* lista, const QList<int>& larguras);
void fixar_altura_lista(QTreeView* lista, int linhas);

} // namespace qpc
