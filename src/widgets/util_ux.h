#pragma once

// The install folder, local_instalado(), is shared with the code that does
// not draw and lives in core.
#include "core/arquivos.h"
#include "core/versao.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QAbstractButton;
class QLabel;
class QWidget;

namespace qpc {

// What `aplicar_tema` applied: the theme's type and its colours by role.
// Widgets choose a role with the dynamic property "papel" ("primary",
// "secondary", "success", "danger", "warning", "light"; "<role>-inverse" for a label
// that sits on the role's colour) and never name a colour themselves.
struct DefinicaoTema {
    QString tipo; // "dark" or "light"
    QColor fundo; // window background
    QColor base;  // background of entries and lists
    QColor texto; // ordinary text
    QColor texto_desabilitado;
    QMap<QString, QColor> cores;    // role -> colour
    QMap<QString, QColor> inversos; // role -> text colour on the role's colour

    static const QStringList& papeis();
    // Throws std::out_of_range for a role that is not one of the five.
    QColor cor(const QString& papel) const;
    QColor inverso(const QString& papel) const;
};

// Makes `tema` ("dark" or "light"; anything else throws std::invalid_argument)
// the theme of the whole application, existing and future windows, and
// returns its definition. With a window and a dark theme the window's title
// bar turns dark first. Calling it again changes nothing else.
DefinicaoTema aplicar_tema(const QString& tema = QStringLiteral("dark"), QWidget* janela = nullptr);

// Best effort: a dark native title bar where the platform offers one.
void barra_titulo_escura(QWidget* janela);

// Starts decoding these images (files or resources, as in imgs) on threads
// of their own, for a window built meanwhile; the two calls below then take
// them decoded, and so does every later call with the same path. On
// Windows it does nothing: they are decoded when shown.
void decodificar_adiante(std::initializer_list<const char*> caminhos);
// Shows the image at `caminho` (a file or a resource, as in imgs); throws
// std::runtime_error when it cannot be read.
void mostrar_imagem(QLabel* rotulo, const char* caminho);
// The icon of `janela` and of every window created afterwards.
void definir_icone(QWidget* janela, const char* caminho);

// Locks every widget of `recipiente` (a download runs), remembering each
// one's own state; enabling gives the states back. Calls nest: only the
// enabling that matches the first disabling restores anything. Frames, group
// boxes, plain widgets and widgets with the property "recipiente" set are
// walked; every other widget is locked as one control.
void bloquear_widgets(QWidget* recipiente);
void desbloquear_widgets(QWidget* recipiente);

// How every dialog opens: a modal grab over the whole application, the theme
// again with the dialog's own window (its title bar) after 200 ms, and the
// window brought back to the front after 500 ms unless it was closed by then.
// The dialog shows itself once it is built.
void preparar_dialogo(QWidget* janela);
// Places a built top-level window centred over `dono`'s window, within the
// screen, as the dialogs the system places itself.
void centrar_sobre(QWidget* janela, const QWidget* dono);

// Sets the colour role of a widget that is already shown (a style sheet is
// only read again on a new polish).
void definir_papel(QWidget* w, const QString& papel);
// A flat button that reads like a link, in the role's colour, with a hand cursor.
void fazer_link(QAbstractButton* botao, const QString& papel = QStringLiteral("primary"));
// A button drawn as an outline in the role's colour, filled while hovered.
void fazer_contorno(QAbstractButton* botao, const QString& papel);
// Text and background set on the widget itself, outside the theme's roles.
void definir_cores(QWidget* w, const QColor& texto, const QColor& fundo);

// The width of `n` digits in the widget's font, as entries are sized.
int largura_caracteres(const QWidget* w, int n);

} // namespace qpc
