#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;

namespace qpc {

// Applied when the toast's window is made. Sizes are in device-independent
// pixels, which the platform scales for the display.
struct OpcoesJanelaToast {
    bool sem_borda = true; // no title bar or frame from the window manager
    double opacidade = 0.95;
    std::optional<QSize> tamanho_minimo; // 300 x 75 when not given
    Qt::WindowFlags outras;              // any other window flags, passed on unchanged
};

struct OpcoesToast {
    QString title;
    QString message;                // wrapped at 300 px
    std::optional<int> duration;    // ms; none or 0: stays until clicked
    QString style = "light";        // colour role of the frame
    bool alert = false;             // ring the bell when shown
    std::optional<QString> icon;    // none: the windowing system's glyph; "": no glyph
    QVariantList position;          // (x, y, anchor); any other length means the default
    std::function<void()> on_click; // runs after a click has started the fade
    std::optional<QString> img;     // image file shown in place of the glyph
    QSize img_size{0, 0};           // its size, Lanczos-resampled; empty: natural size
    OpcoesJanelaToast janela;
};

// What each windowing system gets by default.
struct PadroesSistemaToast {
    QString familia_icone;
    QString glifo;
    QVariantList posicao; // (x, y, anchor)
};
// `plataforma` as QGuiApplication::platformName() says it.
PadroesSistemaToast padroes_sistema_toast(const QString& plataforma);

// Offsets of a placed toast: horizontally from the left screen edge to the
// window's left edge or from the right edge to its right edge, vertically
// from the top or from the bottom. The edges stay put when the window grows.
struct AncoragemToast {
    int dx = 0;
    bool pela_esquerda = false;
    int dy = 0;
    bool pelo_topo = false;
};
// Anchor letters "n", "s", "e", "w" and their pairs; an axis whose letters
// are missing is centred by the window's current size (whole halves).
AncoragemToast ancorar_toast(QSize tela, QSize janela, int x, int y, const QString& ancora);
QPoint posicao_ancorada(const QRect& tela, QSize janela, const AncoragemToast& ancoragem);

// A small borderless pop-up that fades out after `duration` or on a click.
// Once shown it looks after itself: it deletes itself when its window is
// gone, so the caller keeps no hold on it. Make it with `exibir`, or with new
// under a parent (the application object by default), never on the stack.
class ToastNotification : public QObject {
    Q_OBJECT
public:
    explicit ToastNotification(OpcoesToast opcoes, QObject* pai = QCoreApplication::instance());
    ~ToastNotification() override;

    // Makes a toast and shows it.
    static QPointer<ToastNotification> exibir(OpcoesToast opcoes);

    void show_toast();
    // One step of the fade-out: 0.1 less opacity every 25 ms, and the window
    // destroyed once it is at 0.1 or less.
    void hide_toast();
    // The click: the first fade step, then `on_click`.
    void execute_on_click();

    const OpcoesToast& opcoes() const { return opcoes_; }
    QFrame* janela() const { return janela_.get(); }
    double opacidade() const { return opacidade_; }

signals:
    void opacidade_alterada(double opacidade);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void _setup();
    void set_geometry();
    void preencher();
    void posicionar();
    void destruir_janela();

    OpcoesToast opcoes_;
    std::unique_ptr<QFrame> janela_; // top-level; handed to deleteLater when the toast ends
    bool encerrado_ = false;
    double opacidade_ = 0.0; // the window's opacity, kept exact (the window rounds to 1/255)
    QFont fonte_titulo_;
    QFont fonte_icone_;
    QString glifo_;
    QVariantList posicao_;
    AncoragemToast ancoragem_;
};

} // namespace qpc
