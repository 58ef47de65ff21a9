/*
 * Builds and shows a small About window that can open a web page. The constructor does the whole
 * job: it stores the opener, marks the window for deletion on close, calls ux() to build the
 * contents and then shows itself. The close button and Escape both end in QWidget::close, which
 * destroys the object, so a pointer obtained from abrir_sobre must not be used after that.
 */
#include "widgets/sobre_ux.h"

#include "resources/imgs.h"
#include "widgets/util_ux.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <utility>

namespace qpc {

namespace {

constexpr int largura_minima = 600;

} // namespace

// The reserved example domain until the home page has its own address.
const QString Sobre_ux::endereco = QStringLiteral("www.example.com");
// Spelled out apart from `endereco`: the text on the link and its target share no code, so change
// both together.
const QUrl Sobre_ux::pagina = QUrl(QStringLiteral("https://www.example.com"));

// An empty `abrir` tests false and falls back to the desktop's opener, so abrir_ can be called
// without a check.
Sobre_ux::Sobre_ux(QWidget* pai, AbrirEndereco abrir)
    : QWidget(pai, Qt::Dialog), abrir_(abrir ? std::move(abrir) : AbrirEndereco(&QDesktopServices::openUrl))
{
    setAttribute(Qt::WA_DeleteOnClose);
    preparar_dialogo(this);
    setWindowTitle(QStringLiteral("ⓘ Sobre"));
    ux();
    show();
}

void Sobre_ux::ux()
{
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    // Fixed at what the contents need, and never narrower than the minimum:
    // the strut widens the layout itself, which a fixed size follows.
    janela->setSizeConstraint(QLayout::SetFixedSize);
    janela->addItem(new QSpacerItem(largura_minima, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto* quadro = new QFrame(this);
    auto* dentro = new QVBoxLayout(quadro);
    dentro->setContentsMargins(10, 10, 10, 10);
    auto* grupo = new QGroupBox(QStringLiteral("Sobre Software QPC-80"), quadro);
    dentro->addWidget(grupo);
    janela->addWidget(quadro);

    auto* coluna = new QVBoxLayout(grupo);
    // With no automatic spacing only the explicit gaps count, and neighbouring ones add up: 10 +
    // 10 leaves 20 pixels between icon and version.
    coluna->setSpacing(0);
    coluna->addSpacing(50);
    imagem2_ = new QLabel(grupo);
    imagem2_->setObjectName(QStringLiteral("imagem2"));
    mostrar_imagem(imagem2_, imgs::ico_qpc);
    coluna->addWidget(imagem2_, 0, Qt::AlignHCenter);
    coluna->addSpacing(10);

    coluna->addSpacing(10);
    auto* versao_rotulo = new QLabel(QStringLiteral("Versão ") + QString::fromLatin1(versao), grupo);
    versao_rotulo->setContentsMargins(150, 0, 150, 0);
    coluna->addWidget(versao_rotulo, 0, Qt::AlignHCenter);
    coluna->addSpacing(10);

    coluna->addSpacing(10);
    coluna->addWidget(new QLabel(QStringLiteral("Autor: Equipe QPC-80 Certificados"), grupo), 0,
                      Qt::AlignHCenter);
    coluna->addSpacing(10);

    link_ = new QPushButton(endereco, grupo);
    fazer_link(link_, QStringLiteral("success"));
    // Each click asks for one more tab; whether a browser opened is not
    // reported.
    connect(link_, &QPushButton::clicked, this, [this] { abrir_(pagina); });
    coluna->addWidget(link_, 0, Qt::AlignHCenter);
    coluna->addSpacing(60);

    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    janela->addWidget(linha);

    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fazer_contorno(fechar, QStringLiteral("danger"));
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    // Unlike QDialog, a plain QWidget has no Escape handling of its own; the window context makes
    // the key work whichever child has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    janela->addSpacing(10);
    janela->addWidget(fechar, 0, Qt::AlignHCenter);
    janela->addSpacing(10);
}

// Accepts any widget of the main window, since window() climbs to the top level; null gives a
// dialog with no parent.
Sobre_ux* abrir_sobre(QWidget* janela_principal)
{
    return new Sobre_ux(janela_principal ? janela_principal->window() : nullptr);
}

} // namespace qpc
