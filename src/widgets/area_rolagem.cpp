#include "widgets/area_rolagem.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace qpc {

AreaRolagem::AreaRolagem(QWidget* pai) : QScrollArea(pai)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize AreaRolagem::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int moldura = 2 * frameWidth();
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + QSize(moldura, moldura);
}

void ajustar_a_tela(QWidget* janela)
{
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // The frame is not known before the window is shown: leave room for the
    // title bar and borders.
    const int titulo = janela->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    const QSize livre = tela->availableGeometry().size() - QSize(8, titulo);
    const QSize natural = janela->sizeHint().expandedTo(janela->minimumSizeHint());
    janela->resize(natural.boundedTo(livre));
    if (natural.width() > livre.width() || natural.height() > livre.height())
        janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
}

} // namespace qpc
