/*
 * Themes the whole application and supplies the helpers around it: locking controls, loading
 * images, preparing dialogs and colouring widgets. A theme name becomes a DefinicaoTema, which
 * yields a palette and one style sheet, both set on the application. Widgets join in through
 * dynamic properties such as papel, which the sheet's selectors match, so a helper that sets one
 * must repolish the widget. Locks also live in dynamic properties: a count on the container and
 * the former state on each control. Image loading takes a picture decoded in advance if there is
 * one and reads the file otherwise.
 */
#include "widgets/util_ux.h"

#include "widgets/glifos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <future>
#include <map>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include "core/windows_sem_macros.h"
// dwmapi.h needs windows.h first.
#include <dwmapi.h>

#include <cstdint>
#endif

namespace qpc {

namespace {

// Names are matched exactly, case included, and an unknown one throws. A role listed in papeis()
// needs an entry in both cores and inversos of each theme, because folha_estilo looks up both.
DefinicaoTema definicao(const QString& tema)
{
    DefinicaoTema d;
    d.tipo = tema;
    if (tema == QLatin1String("dark")) {
        d.fundo = QColor(0x22, 0x26, 0x2a);
        d.base = QColor(0x2d, 0x32, 0x38);
        d.texto = QColor(0xe6, 0xe8, 0xea);
        d.texto_desabilitado = QColor(0x7d, 0x84, 0x8b);
        d.cores = {{"primary", QColor(0x3b, 0x6e, 0xa8)}, {"secondary", QColor(0x47, 0x4d, 0x55)},
                   {"success", QColor(0x27, 0xa3, 0x74)}, {"danger", QColor(0xd6, 0x45, 0x41)},
                   {"warning", QColor(0xe0, 0xa8, 0x00)}, {"light", QColor(0xc9, 0xce, 0xd3)}};
        d.inversos = {{"primary", Qt::white},
                      {"secondary", Qt::white},
                      {"success", Qt::white},
                      {"danger", Qt::white},
                      {"warning", QColor(0x22, 0x26, 0x2a)},
                      {"light", QColor(0x22, 0x26, 0x2a)}};
    } else if (tema == QLatin1String("light")) {
        d.fundo = QColor(0xf2, 0xf3, 0xf5);
        d.base = Qt::white;
        d.texto = QColor(0x1d, 0x21, 0x25);
        d.texto_desabilitado = QColor(0x9a, 0xa0, 0xa6);
        d.cores = {{"primary", QColor(0x2f, 0x64, 0xa3)}, {"secondary", QColor(0x6b, 0x73, 0x7b)},
                   {"success", QColor(0x1e, 0x8e, 0x63)}, {"danger", QColor(0xc9, 0x36, 0x2f)},
                   {"warning", QColor(0xb0, 0x7d, 0x00)}, {"light", QColor(0xe4, 0xe7, 0xea)}};
        d.inversos = {{"primary", Qt::white}, {"secondary", Qt::white}, {"success", Qt::white},
                      {"danger", Qt::white},  {"warning", Qt::white},   {"light", QColor(0x1d, 0x21, 0x25)}};
    } else {
        throw std::invalid_argument("Tema desconhecido: " + tema.toStdString());
    }
    return d;
}

QPalette paleta(const DefinicaoTema& d)
{
    QPalette p;
    p.setColor(QPalette::Window, d.fundo);
    p.setColor(QPalette::WindowText, d.texto);
    p.setColor(QPalette::Base, d.base);
    // Ten per cent brighter: the dark base, brightness 56, becomes about 61. White cannot get
    // brighter, so in the light theme alternate rows look the same as the others.
    p.setColor(QPalette::AlternateBase, d.base.lighter(110));
    p.setColor(QPalette::Text, d.texto);
    p.setColor(QPalette::Button, d.base);
    p.setColor(QPalette::ButtonText, d.texto);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, d.cor("primary"));
    p.setColor(QPalette::HighlightedText, d.inverso("primary"));
    p.setColor(QPalette::ToolTipBase, d.cor("success"));
    p.setColor(QPalette::ToolTipText, d.inverso("success"));
    p.setColor(QPalette::PlaceholderText, d.texto_desabilitado);
    p.setColor(QPalette::Link, d.cor("primary"));
    // setColor without a group writes all groups, the disabled one included, so these overrides
    // have to come after the general colours.
    for (const auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, papel, d.texto_desabilitado);
    // A disabled entry takes the window's background and so blends into it.
    p.setColor(QPalette::Disabled, QPalette::Base, d.fundo);
    return p;
}

QString nome(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// The one style sheet of the application: role colours for buttons, menu
// buttons, frames and inverse labels, link buttons, tooltips and the
// toolbar's symbol font.
QString folha_estilo(const DefinicaoTema& d)
{
    QString css =
        QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 3px; }\n")
            .arg(nome(d.inverso("success")), nome(d.cor("success")), nome(d.cor("success").darker(130)));
    for (const QString& papel : DefinicaoTema::papeis()) {
        const QColor cor = d.cor(papel);
        const QString botoes =
            QStringLiteral("QPushButton[papel=\"%1\"], QToolButton[papel=\"%1\"]").arg(papel);
        // A state has to be attached to each selector of the pair. Appended to `botoes`, ":hover"
        // would bind to the QToolButton half alone, and the colour meant for hovering would show
        // on a QPushButton all the time.
        const auto sufixo = [&](const char* estado) {
            return QStringLiteral("QPushButton[papel=\"%1\"]%2, QToolButton[papel=\"%1\"]%2")
                .arg(papel, estado);
        };
        css += QStringLiteral(
                   "%1 { color: %2; background-color: %3; border: 1px solid %3; padding: 4px 10px; }\n")
                   .arg(botoes, nome(d.inverso(papel)), nome(cor));
        css += QStringLiteral("%1 { background-color: %2; border-color: %2; }\n")
                   .arg(sufixo(":hover"), nome(cor.lighter(115)));
        css += QStringLiteral("%1 { background-color: %2; border-color: %2; }\n")
                   .arg(sufixo(":pressed"), nome(cor.darker(120)));
        css += QStringLiteral("%1 { color: %2; }\n").arg(sufixo(":disabled"), nome(d.texto_desabilitado));
        // Must stay ahead of the label and view rules: those selectors weigh the same as this one,
        // and between equals the later rule wins.
        css += QStringLiteral("QFrame[papel=\"%1\"] { background-color: %2; }\n").arg(papel, nome(cor));
        // Labels and item views are QFrames too: a label in a role shows the
        // role in its text, a view in a role keeps a dark body under
        // headings in the role's colour.
        css += QStringLiteral("QLabel[papel=\"%1\"] { color: %2; background: transparent; }\n")
                   .arg(papel, nome(cor));
        css += QStringLiteral("QAbstractItemView[papel=\"%1\"] { background-color: %2; "
                              "selection-background-color: %3; border: 1px solid %3; }\n")
                   .arg(papel, nome(d.fundo.darker(115)), nome(cor));
        css += QStringLiteral(
                   "QHeaderView[papel=\"%1\"]::section { color: %2; "
                   "background-color: %3; border: none; border-right: 1px solid %4; padding: 3px; }\n")
                   .arg(papel, nome(d.inverso(papel)), nome(cor), nome(cor.darker(130)));
        // The suffixed value is a different attribute value, so the frame and label rules for the
        // plain role do not match it. A toast in "light" uses this: its frame has papel "light"
        // and its labels "light-inverse", which puts the readable text colour on the role's
        // background.
        css += QStringLiteral("QLabel[papel=\"%1-inverse\"] { color: %2; background-color: %3; }\n")
                   .arg(papel, nome(d.inverso(papel)), nome(cor));
        // Two attributes weigh as much as one attribute plus a state, so this ties with the plain
        // :hover and :pressed rules above and wins by coming later. Moved before them, a hovered
        // link would get a filled background.
        css +=
            QStringLiteral("QPushButton[link=\"true\"][papel=\"%1\"] { color: %2; background: transparent; "
                           "border: none; padding: 0px; text-decoration: underline; }\n")
                .arg(papel, nome(cor));
        css += QStringLiteral("QPushButton[link=\"true\"][papel=\"%1\"]:hover { color: %2; }\n")
                   .arg(papel, nome(cor.lighter(125)));
        // Outlined buttons have the same tie with the plain state rules, so they bring their own
        // for hover, pressed and disabled: hollow at rest, filled under the mouse.
        const QString contorno = QStringLiteral("QPushButton[contorno=\"true\"][papel=\"%1\"]").arg(papel);
        css += QStringLiteral("%1 { color: %2; background-color: transparent; border: 1px solid %2; }\n")
                   .arg(contorno, nome(cor));
        css += QStringLiteral("%1:hover { color: %2; background-color: %3; }\n")
                   .arg(contorno, nome(d.inverso(papel)), nome(cor));
        css += QStringLiteral("%1:pressed { color: %2; background-color: %3; }\n")
                   .arg(contorno, nome(d.inverso(papel)), nome(cor.darker(120)));
        css += QStringLiteral("%1:disabled { color: %2; border-color: %2; }\n")
                   .arg(contorno, nome(d.texto_desabilitado));
        // In a style sheet the "::" of a namespaced class is written "--". A qproperty value is
        // assigned when the widget is polished, so a switch whose role changes needs a repolish to
        // get the new colour.
        css += QStringLiteral("qpc--Interruptor[papel=\"%1\"] { qproperty-cor_ligado: %2; }\n")
                   .arg(papel, nome(cor));
    }
    // Reaches each button in the secondary role, in the toolbar or not, so plain text on such a
    // button is drawn in this family and size too.
    css += QStringLiteral("QPushButton[papel=\"secondary\"], QToolButton[papel=\"secondary\"] "
                          "{ font-family: \"%1\"; font-size: 12pt; font-weight: bold; }\n")
               .arg(familia_simbolos());
    css += QStringLiteral("QToolButton[papel=\"secondary\"]::menu-indicator { image: none; width: 0px; }\n");
    return css;
}

// A widget's own state, as the lock remembers it.
constexpr const char* propriedade_estado = "_qpc_estado_bloqueio";
// Sits on the container and counts the locks in force; an absent property reads as 0.
constexpr const char* propriedade_bloqueios = "_qpc_bloqueios";
// Bits that combine: an enabled, read-only entry is stored as 3, a disabled editable one as 0.
enum : int { estado_habilitado = 1, estado_somente_leitura = 2 };

// The comparison is for the exact class. A subclass declared without Q_OBJECT reports its base's
// meta-object, so it is taken for a plain container and walked.
bool e_recipiente(const QWidget* w)
{
    // Frames, group boxes and plain container widgets are walked; any
    // subclass (labels, views, the date entry, the table) is one control,
    // unless it says it is a frame of controls (property "recipiente").
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject ||
           m == &QGroupBox::staticMetaObject || w->property("recipiente").toBool();
}

// Recurses through containers and disables the controls in them, never the containers themselves.
// Child windows are skipped, so a dialog parented here stays usable. Running it twice without an
// unlock would record the disabled state as the original one; the count in bloquear_widgets
// prevents that.
void bloquear(QWidget* recipiente)
{
    for (QObject* o : recipiente->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (e_recipiente(w)) {
            bloquear(w);
            continue;
        }
        // Asks for the control's state relative to its container: one that is grey merely because
        // an ancestor is disabled is still remembered as enabled.
        int estado = w->isEnabledTo(recipiente) ? estado_habilitado : 0;
        if (const auto* campo = qobject_cast<QLineEdit*>(w); campo && campo->isReadOnly())
            estado |= estado_somente_leitura;
        w->setProperty(propriedade_estado, estado);
        w->setEnabled(false);
    }
}

// Walks the same tree by the same rules as bloquear, so the two must keep agreeing on what is a
// container.
void desbloquear(QWidget* recipiente)
{
    for (QObject* o : recipiente->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (e_recipiente(w)) {
            desbloquear(w);
            continue;
        }
        const QVariant lembrado = w->property(propriedade_estado);
        // A control added while the lock was on has nothing remembered; it ends up enabled and its
        // read-only flag is left alone.
        const int estado = lembrado.isValid() ? lembrado.toInt() : estado_habilitado;
        // An invalid QVariant removes the dynamic property, so a stale state cannot be taken for
        // the next lock's.
        w->setProperty(propriedade_estado, QVariant());
        if (auto* campo = qobject_cast<QLineEdit*>(w); campo && lembrado.isValid())
            campo->setReadOnly((estado & estado_somente_leitura) != 0);
        w->setEnabled((estado & estado_habilitado) != 0);
    }
}

// Null when the image cannot be read.
QImage ler_imagem(const QString& caminho)
{
    // The built-in images are PNG, read by the toolkit's own PNG reader:
    // left to guess, it would first load every image-format plugin to ask
    // each whether it reads the file (a good part of the start-up).
    QImageReader leitor(caminho, "png");
    // With detection off, a file that is not PNG gives a null image whatever its extension.
    leitor.setAutoDetectImageFormat(false);
    QImage imagem;
    if (!leitor.read(&imagem))
        return {};
    return imagem;
}

// The images being decoded ahead, by path; only the UI thread touches the
// table, the decoding runs on threads of their own.
std::map<QString, std::shared_future<QImage>>& imagens_adiante()
{
    // Entries are never removed, so a decoded image stays in memory until the program ends.
    // Destroying a future made by std::async waits for its thread, so the exit waits for a
    // decoding still running.
    static std::map<QString, std::shared_future<QImage>> imagens;
    return imagens;
}

// Throws for a null path and for an image that cannot be read, so callers never receive an empty
// pixmap.
QPixmap carregar_imagem(const char* caminho)
{
    if (!caminho)
        throw std::runtime_error("Imagem inválida: ");
    const QString nome = QString::fromUtf8(caminho);
    const auto adiante = imagens_adiante().find(nome);
    // get() blocks until the decoding thread is done and may be called again for the same path. A
    // failed decoding is kept as a null image, so that path is not read again and each request
    // throws.
    const QImage imagem = adiante != imagens_adiante().end() ? adiante->second.get() : ler_imagem(nome);
    if (imagem.isNull())
        throw std::runtime_error("Imagem inválida: " + std::string(caminho));
    // The conversion waits until here because a QPixmap belongs to the GUI thread, whereas a
    // QImage can be filled on another.
    return QPixmap::fromImage(imagem);
}

} // namespace

// The roles folha_estilo writes rules for. Add a role to the colour tables of both themes before
// listing it here, or building the sheet throws.
const QStringList& DefinicaoTema::papeis()
{
    static const QStringList lista = {"primary", "secondary", "success", "danger", "light"};
    return lista;
}

// The role's own colour. An unknown role throws instead of giving an invalid colour, which would
// otherwise slip into the sheet or the palette unnoticed.
QColor DefinicaoTema::cor(const QString& papel) const
{
    const auto it = cores.find(papel);
    if (it == cores.end())
        throw std::out_of_range("Papel de cor desconhecido: " + papel.toStdString());
    return *it;
}

// The colour for text drawn over cor(papel), with the same rule for unknown roles.
QColor DefinicaoTema::inverso(const QString& papel) const
{
    const auto it = inversos.find(papel);
    if (it == inversos.end())
        throw std::out_of_range("Papel de cor desconhecido: " + papel.toStdString());
    return *it;
}

// The definition is built first, so an unknown theme throws with the application unchanged.
// `janela` matters for its title bar alone and may be null; the light theme leaves that bar as it
// is.
DefinicaoTema aplicar_tema(const QString& tema, QWidget* janela)
{
    const DefinicaoTema d = definicao(tema);
    if (janela && d.tipo == QLatin1String("dark"))
        barra_titulo_escura(janela);
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    const QPalette p = paleta(d);
    // Repeated calls are normal, since each prepared dialog applies the theme again, so a palette
    // already in force is not set twice.
    if (QApplication::palette() != p)
        QApplication::setPalette(p);
    const QString css = folha_estilo(d);
    // Setting the same sheet again would repolish every widget for nothing.
    if (qApp->styleSheet() != css)
        qApp->setStyleSheet(css);
    return d;
}

void barra_titulo_escura(QWidget* janela)
{
#ifdef _WIN32
    if (!janela)
        return;
    // Handlers of any pending event run inside this call, so callers must expect state to change
    // across it, and the window has to survive it.
    QCoreApplication::processEvents();
    // The frame that carries the title bar: the handle's parent when the
    // handle is a child window, else the handle itself.
    const HWND alca = reinterpret_cast<HWND>(janela->window()->winId());
    HWND quadro = GetParent(alca);
    // For a top-level window GetParent returns its owner. Without the WS_CHILD test, a dialog
    // would darken its owner's title bar instead of its own.
    if (!quadro || !(GetWindowLongPtrW(alca, GWL_STYLE) & WS_CHILD))
        quadro = alca;
    const std::int32_t escuro = 2;
    // The result is dropped: if the system refuses the attribute, the bar keeps its usual look.
    DwmSetWindowAttribute(quadro, 20, &escuro, sizeof escuro);
#else
    (void)janela;
#endif
}

// Call it from the UI thread, ahead of the first use of the images. It returns without waiting for
// them, and a path already in the table is not decoded again.
void decodificar_adiante(std::initializer_list<const char*> caminhos)
{
#ifdef _WIN32
    // There a thread of its own, plain or from the toolkit's pool, made the
    // program crash or hang as it ended: the images are decoded when shown.
    (void)caminhos;
#else
    for (const char* caminho : caminhos) {
        const QString nome = QString::fromUtf8(caminho);
        if (imagens_adiante().count(nome))
            continue;
        try {
            // launch::async forces a real thread; the default policy could put the work off until
            // get(), gaining nothing. share() lets one result serve several requests.
            imagens_adiante().emplace(nome, std::async(std::launch::async, ler_imagem, nome).share());
        } catch (const std::system_error&) {
            // No thread to spare: the image is decoded when it is shown.
        }
    }
#endif
}

// If loading throws, the label keeps the picture it had.
void mostrar_imagem(QLabel* rotulo, const char* caminho)
{
    rotulo->setPixmap(carregar_imagem(caminho));
}

// The icon is loaded before anything is set, so a failure changes neither the window nor the
// application. The application's icon serves windows that have none of their own.
void definir_icone(QWidget* janela, const char* caminho)
{
    const QIcon icone(carregar_imagem(caminho));
    if (janela)
        janela->setWindowIcon(icone);
    QApplication::setWindowIcon(icone);
}

// Locks nest, and only the first touches the controls. Two locks take the count from 0 to 2; the
// first unlock brings it to 1 and the second restores the controls. Each unlock must name the same
// container as its lock.
void bloquear_widgets(QWidget* recipiente)
{
    const int bloqueios = recipiente->property(propriedade_bloqueios).toInt();
    recipiente->setProperty(propriedade_bloqueios, bloqueios + 1);
    if (bloqueios == 0)
        bloquear(recipiente);
}

void desbloquear_widgets(QWidget* recipiente)
{
    const int bloqueios = recipiente->property(propriedade_bloqueios).toInt();
    if (bloqueios > 1) {
        recipiente->setProperty(propriedade_bloqueios, bloqueios - 1);
        return;
    }
    // Reached with a count of 1 or 0. Without a prior lock no control has a remembered state, so
    // the walk below enables them all.
    recipiente->setProperty(propriedade_bloqueios, QVariant());
    desbloquear(recipiente);
}

// Call it before the window is shown: a change of modality does not take effect on a visible
// window. The timers need a running event loop.
void preparar_dialogo(QWidget* janela)
{
    janela->setWindowModality(Qt::ApplicationModal);
    // The window is the timers' context: a dialog destroyed before they fire
    // cancels them.
    QTimer::singleShot(200, janela, [janela] { aplicar_tema(QStringLiteral("dark"), janela); });
    QTimer::singleShot(500, janela, [janela] {
        if (!janela->isVisible())
            return;
        // Clears the minimized bit alone, so a maximized dialog stays maximized.
        janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
        janela->raise();
        janela->activateWindow();
    });
}

// Without an owner the window keeps its size and place.
void centrar_sobre(QWidget* janela, const QWidget* dono)
{
    if (!dono)
        return;
    // Sized first, since the centring and the limits below depend on the final size.
    janela->adjustSize();
    const QRect sobre = dono->window()->frameGeometry();
    QRect r(QPoint(0, 0), janela->frameGeometry().size());
    r.moveCenter(sobre.center());
    if (const QScreen* tela = dono->window()->screen()) {
        const QRect livre = tela->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919, a
        // window 400 wide may start at 1520 at most. If it is wider than the area, the outer max
        // wins and its left edge stays in view.
        r.moveLeft(std::max(livre.left(), std::min(r.left(), livre.right() - r.width() + 1)));
        r.moveTop(std::max(livre.top(), std::min(r.top(), livre.bottom() - r.height() + 1)));
    }
    janela->move(r.topLeft());
}

// A changed dynamic property does not make Qt match the sheet again; unpolish and polish force
// that, and without them the old role's colours would remain.
void definir_papel(QWidget* w, const QString& papel)
{
    w->setProperty("papel", papel);
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

// The link property goes in before definir_papel, whose repolish then sees both values. The
// sheet's link rules name QPushButton, so another kind of button gets the cursor but not the link
// look.
void fazer_link(QAbstractButton* botao, const QString& papel)
{
    botao->setProperty("link", true);
    botao->setCursor(Qt::PointingHandCursor);
    if (auto* b = qobject_cast<QPushButton*>(botao))
        b->setFlat(true);
    definir_papel(botao, papel);
}

// Needs the same order as fazer_link: the property first, then the repolish.
void fazer_contorno(QAbstractButton* botao, const QString& papel)
{
    botao->setProperty("contorno", true);
    definir_papel(botao, papel);
}

void definir_cores(QWidget* w, const QColor& texto, const QColor& fundo)
{
    QPalette p = w->palette();
    // The disabled text colour is left out on purpose of this loop, so a disabled widget still
    // shows greyed text over the new background.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::WindowText, texto);
        p.setColor(grupo, QPalette::Window, fundo);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, fundo);
    w->setPalette(p);
    // Without this a plain widget does not paint its Window colour, and `fundo` would not show.
    w->setAutoFillBackground(true);
}

// Measured in the widget's current font, so set the font first. With a "0" 7 pixels wide, 20
// characters give 150.
int largura_caracteres(const QWidget* w, int n)
{
    // Digits plus the frame and inner margins of an entry.
    return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n + 10;
}

} // namespace qpc
