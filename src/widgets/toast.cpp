#include "widgets/toast.h"

#include "widgets/glifos.h"

#include "widgets/lanczos.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace qpc {

namespace {

constexpr int LARGURA_MINIMA = 300;
constexpr int ALTURA_MINIMA = 75;
constexpr int QUEBRA_MENSAGEM = 300;
constexpr int PASSO_MS = 25;
constexpr double PASSO_OPACIDADE = 0.1;

// A symbol-font code point (private use area) shows through the glyph
// table, which falls back where that font is missing.
QString glifo_exibido(const QString& glifo)
{
    const QList<uint> codigos = glifo.toUcs4();
    if (codigos.size() == 1 && codigos[0] >= 0xE000 && codigos[0] <= 0xF8FF)
        return qpc::glifo(static_cast<char32_t>(codigos[0]));
    return glifo;
}

// Breaks `texto` into lines no wider than `largura` pixels in `fonte`, at
// word boundaries where it can, keeping the line breaks it already has.
QString quebrar(const QString& texto, const QFont& fonte, int largura)
{
    QStringList linhas;
    for (const QString& paragrafo : texto.split('\n')) {
        QTextLayout layout(paragrafo, fonte);
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine())
            linha.setLineWidth(largura);
        layout.endLayout();
        if (layout.lineCount() == 0)
            linhas << QString();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine linha = layout.lineAt(i);
            QString parte = paragrafo.mid(linha.textStart(), linha.textLength());
            while (parte.endsWith(' '))
                parte.chop(1);
            linhas << parte;
        }
    }
    return linhas.join('\n');
}

QRect tela_principal()
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    return tela ? tela->geometry() : QRect();
}

} // namespace

PadroesSistemaToast padroes_sistema_toast(const QString& plataforma)
{
    if (plataforma == "windows")
        return {"Segoe UI Symbol", QString(QChar(0xE154)), {5, 50, "se"}};
    if (plataforma == "xcb")
        return {"FreeSerif", QString(QChar(0x25F0)), {0, 0, "se"}};
    return {"Apple Symbols", QString(QChar(0x25F0)), {50, 50, "ne"}};
}

AncoragemToast ancorar_toast(QSize tela, QSize janela, int x, int y, const QString& ancora)
{
    // The word "center" names no edge, though it holds an "e" and an "n".
    const QString letras = ancora == "center" ? QString() : ancora;
    AncoragemToast a;
    a.pela_esquerda = letras.contains('w');
    a.dx = letras.contains('e') || letras.contains('w') ? x : tela.width() / 2 - janela.width() / 2;
    a.pelo_topo = letras.contains('n');
    a.dy = letras.contains('n') || letras.contains('s') ? y : tela.height() / 2 - janela.height() / 2;
    return a;
}

QPoint posicao_ancorada(const QRect& tela, QSize janela, const AncoragemToast& a)
{
    const int x = a.pela_esquerda ? tela.x() + a.dx : tela.x() + tela.width() - a.dx - janela.width();
    const int y = a.pelo_topo ? tela.y() + a.dy : tela.y() + tela.height() - a.dy - janela.height();
    return {x, y};
}

ToastNotification::ToastNotification(OpcoesToast opcoes, QObject* pai)
    : QObject(pai), opcoes_(std::move(opcoes))
{
}

ToastNotification::~ToastNotification()
{
    if (!janela_)
        return;
    janela_->disconnect(this);
    // A toast still showing when the program ends goes with the application
    // object, after the widget machinery is gone: deleting its window then
    // would crash, and the process is ending anyway.
    if (QCoreApplication::closingDown())
        (void)janela_.release();
}

QPointer<ToastNotification> ToastNotification::exibir(OpcoesToast opcoes)
{
    // Owned by the application object until its window is gone.
    auto* toast = new ToastNotification(std::move(opcoes));
    toast->show_toast();
    return toast;
}

void ToastNotification::show_toast()
{
    if (janela_ || encerrado_)
        return;
    const OpcoesJanelaToast& o = opcoes_.janela;
    Qt::WindowFlags bandeiras = Qt::Window | o.outras;
    if (o.sem_borda)
        bandeiras |= Qt::FramelessWindowHint | Qt::Tool;
    janela_ = std::make_unique<QFrame>(nullptr, bandeiras);
    janela_->setObjectName("toast");
    janela_->setAttribute(Qt::WA_ShowWithoutActivating);
    if (o.tamanho_minimo)
        janela_->setMinimumSize(*o.tamanho_minimo);
    opacidade_ = o.opacidade;
    janela_->setWindowOpacity(opacidade_);
    connect(janela_.get(), &QObject::destroyed, this, &QObject::deleteLater);

    _setup();
    preencher();
    janela_->installEventFilter(this);
    janela_->adjustSize();
    posicionar();
    janela_->show();
    if (opcoes_.alert)
        QApplication::beep();
    if (opcoes_.duration && *opcoes_.duration != 0)
        QTimer::singleShot(std::max(0, *opcoes_.duration), this, &ToastNotification::hide_toast);
}

void ToastNotification::_setup()
{
    janela_->setFrameShape(QFrame::Panel);
    janela_->setFrameShadow(QFrame::Raised);
    if (!opcoes_.janela.tamanho_minimo)
        janela_->setMinimumSize(LARGURA_MINIMA, ALTURA_MINIMA);

    fonte_titulo_ = QApplication::font();
    if (fonte_titulo_.pointSizeF() > 0)
        fonte_titulo_.setPointSizeF(fonte_titulo_.pointSizeF() + 1);
    else
        fonte_titulo_.setPixelSize(fonte_titulo_.pixelSize() + 1);
    fonte_titulo_.setBold(true);

    const PadroesSistemaToast padroes = padroes_sistema_toast(QGuiApplication::platformName());
    fonte_icone_ = QFont(padroes.familia_icone, 30, QFont::Bold);
    glifo_ = opcoes_.icon.value_or(padroes.glifo);
    posicao_ = opcoes_.position.size() == 3 ? opcoes_.position : padroes.posicao;
    set_geometry();
}

void ToastNotification::set_geometry()
{
    // Placed by the size the window has now, before its content exists.
    janela_->resize(janela_->minimumSize());
    ancoragem_ = ancorar_toast(tela_principal().size(), janela_->size(), posicao_[0].toInt(),
                               posicao_[1].toInt(), posicao_[2].toString());
    posicionar();
}

void ToastNotification::posicionar()
{
    janela_->move(posicao_ancorada(tela_principal(), janela_->size(), ancoragem_));
}

void ToastNotification::preencher()
{
    auto* externo = new QVBoxLayout(janela_.get());
    externo->setContentsMargins(0, 0, 0, 0);
    auto* quadro = new QFrame(janela_.get());
    quadro->setObjectName("quadro");
    quadro->setProperty("papel", opcoes_.style);
    quadro->setCursor(Qt::PointingHandCursor);
    externo->addWidget(quadro);

    auto* grade = new QGridLayout(quadro);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(0);
    const auto rotulo = [&](const char* nome, const QMargins& margens) {
        auto* r = new QLabel(quadro);
        r->setObjectName(nome);
        r->setTextFormat(Qt::PlainText);
        r->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        r->setCursor(Qt::PointingHandCursor);
        r->setProperty("papel", opcoes_.style + "-inverse");
        r->setContentsMargins(margens);
        r->installEventFilter(this);
        return r;
    };

    QLabel* icone = rotulo("icone", {5, 0, 0, 0});
    QImage imagem;
    if (opcoes_.img && QImageReader(*opcoes_.img).read(&imagem)) {
        if (!opcoes_.img_size.isEmpty())
            imagem = redimensionar_lanczos(imagem, opcoes_.img_size);
        icone->setPixmap(QPixmap::fromImage(imagem));
    } else {
        icone->setFont(fonte_icone_);
        icone->setText(glifo_exibido(glifo_));
    }
    grade->addWidget(icone, 0, 0, 2, 1);

    QLabel* titulo = rotulo("titulo", {10, 5, 10, 0});
    titulo->setFont(fonte_titulo_);
    titulo->setText(opcoes_.title);
    grade->addWidget(titulo, 0, 1);

    QLabel* mensagem = rotulo("mensagem", {10, 0, 10, 5});
    mensagem->ensurePolished();
    mensagem->setText(quebrar(opcoes_.message, mensagem->font(), QUEBRA_MENSAGEM));
    grade->addWidget(mensagem, 1, 1);

    quadro->installEventFilter(this);
}

bool ToastNotification::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonPress) {
        execute_on_click();
        return true;
    }
    // A grown window keeps the edges it was anchored by.
    if (evento->type() == QEvent::Resize && janela_ && alvo == janela_.get())
        posicionar();
    return QObject::eventFilter(alvo, evento);
}

void ToastNotification::hide_toast()
{
    // A step that finds no window (never shown, or another fade sequence got
    // there first) ends quietly.
    if (!janela_)
        return;
    try {
        if (opacidade_ <= PASSO_OPACIDADE) {
            destruir_janela();
            return;
        }
        opacidade_ -= PASSO_OPACIDADE;
        janela_->setWindowOpacity(opacidade_);
        // Painted now: on X11 the change would otherwise wait in the request
        // queue and every step would reach the screen with the last.
        janela_->repaint();
        emit opacidade_alterada(opacidade_);
        QTimer::singleShot(PASSO_MS, this, &ToastNotification::hide_toast);
    } catch (const std::exception&) {
        destruir_janela();
    }
}

void ToastNotification::execute_on_click()
{
    hide_toast();
    if (!opcoes_.on_click)
        return;
    // The action must not take the event loop down with it; the toast fades
    // out as usual.
    try {
        opcoes_.on_click();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

void ToastNotification::destruir_janela()
{
    if (!janela_)
        return;
    encerrado_ = true;
    janela_->hide();
    // Deferred: this may run inside one of the window's own event handlers.
    // Its `destroyed` then deletes this toast, which cancels every pending step.
    janela_.release()->deleteLater();
}

} // namespace qpc
