/*
 * Draws a checkable button as a sliding switch with its text beside it. QAbstractButton keeps the
 * checked state and handles clicks and keys; the code here supplies size and painting. Every
 * measure follows the font height, and sizeHint and paintEvent must agree on the track and gap for
 * the text to fit.
 */
#include "widgets/interruptor.h"

#include <QPainter>

namespace qpc {

namespace {

constexpr int folga_texto = 8; // between the track and the text

} // namespace

Interruptor::Interruptor(const QString& texto, QWidget* pai) : QAbstractButton(pai)
{
    setText(texto);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The colour used until definir_cor_ligado gives another.
    cor_ligado_ = palette().color(QPalette::Highlight);
}

void Interruptor::definir_cor_ligado(const QColor& cor)
{
    cor_ligado_ = cor;
    update();
}

QRect Interruptor::trilho() const
{
    const int altura = fontMetrics().height();
    // With a font height of 16 in a widget 20 high, the track is 32 x 16 at (1, 2).
    return QRect(1, (height() - altura) / 2, 2 * altura, altura);
}

QSize Interruptor::sizeHint() const
{
    const int altura = fontMetrics().height();
    const int texto = text().isEmpty() ? 0 : folga_texto + fontMetrics().horizontalAdvance(text());
    // For that font and a text 50 wide: 32 + 2 + 8 + 50 = 92 wide, 20 high.
    return QSize(2 * altura + 2 + texto, altura + 4);
}

void Interruptor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRect t = trilho();
    const qreal raio = t.height() / 2.0;

    QColor fundo = isChecked() ? cor_ligado_ : pal.color(QPalette::Base);
    QColor borda = isChecked() ? cor_ligado_ : pal.color(QPalette::Disabled, QPalette::Text);
    QColor botao = isChecked() ? QColor(Qt::white) : pal.color(QPalette::Disabled, QPalette::Text);
    if (!isEnabled()) {
        for (QColor* c : {&fundo, &borda, &botao})
            c->setAlphaF(0.4);
    }
    // Keyboard focus shows only in this outline.
    p.setPen(QPen(hasFocus() ? pal.color(QPalette::Highlight).lighter(130) : borda, 1));
    p.setBrush(fundo);
    // Half a pixel inwards keeps the 1 px outline within the track.
    p.drawRoundedRect(QRectF(t).adjusted(0.5, 0.5, -0.5, -0.5), raio, raio);

    const qreal diametro = t.height() - 6.0;
    // On the 32 x 16 track the knob is 10 across, at x = 4 when off and 19 when on.
    const qreal x = isChecked() ? t.right() - 3.0 - diametro : t.left() + 3.0;
    p.setPen(Qt::NoPen);
    p.setBrush(botao);
    p.drawEllipse(QRectF(x, t.top() + 3.0, diametro, diametro));

    if (!text().isEmpty()) {
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect area(t.right() + 1 + folga_texto, 0, width() - t.right() - 1 - folga_texto, height());
        p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    }
}

} // namespace qpc
