#include "widgets/area_rolagem.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>

namespace qpc {

AreaRolagem::AreaRolagem(QWidget* pai) : QScrollArea(pai)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

bool AreaRolagem::event(QEvent* evento)
{
    // Before the scroll area lays out its bars for the new size.
    if (evento->type() == QEvent::Resize)
        decidir_barra_vertical();
    return QScrollArea::event(evento);
}

bool AreaRolagem::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == widget() && evento->type() == QEvent::LayoutRequest)
        decidir_barra_vertical();
    return QScrollArea::eventFilter(objeto, evento);
}

void AreaRolagem::decidir_barra_vertical()
{
    // A content whose height follows its width is measured at the width it
    // has without the vertical bar: measured with the bar, the narrower
    // width can ask for the bar that made it narrower.
    const QWidget* w = widget();
    if (!w || !w->hasHeightForWidth())
        return;
    const QSize livre = maximumViewportSize();
    // Too narrow for it, the horizontal bar takes height too: as needed.
    const bool cabe =
        w->minimumSizeHint().width() <= livre.width() && w->heightForWidth(livre.width()) <= livre.height();
    const Qt::ScrollBarPolicy politica = cabe ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (verticalScrollBarPolicy() != politica)
        setVerticalScrollBarPolicy(politica);
}

QSize AreaRolagem::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int moldura = 2 * frameWidth();
    // The content's natural size: one that reflows when narrower still
    // opens as it was laid out to be.
    const QWidget* w = widget();
    return w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize()) +
           QSize(moldura, moldura);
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
