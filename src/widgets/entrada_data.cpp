/*
 * Joins a free text field with a button that opens a popup calendar below it. The text is the only
 * state: opening the calendar parses it to choose the starting day, and picking a day writes it
 * back and hides the popup. The calendar is built on first use and then kept.
 */
#include "widgets/entrada_data.h"

#include "core/relogio.h"
#include "widgets/glifos.h"
#include "widgets/util_ux.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace qpc {

EntradaData::EntradaData(QWidget* pai, int largura) : QWidget(pai)
{
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    campo_ = new QLineEdit(this);
    campo_->setFixedWidth(largura_caracteres(campo_, largura));
    botao_ = new QToolButton(this);
    botao_->setText(glifo(0x1F4C5));
    botao_->setFont(fonte_simbolos(std::max(campo_->font().pointSize(), 9), false));
    botao_->setToolTip(QStringLiteral("Escolher no calendário"));
    // Clicking the button leaves the keyboard focus where it was, and Tab skips it.
    botao_->setFocusPolicy(Qt::NoFocus);
    botao_->setFixedHeight(campo_->sizeHint().height());
    linha->addWidget(campo_);
    linha->addWidget(botao_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(botao_, &QToolButton::clicked, this, &EntradaData::abrir_calendario);
}

QCalendarWidget* EntradaData::calendario()
{
    if (!calendario_) {
        calendario_ = new QCalendarWidget(this);
        // A popup is a window of its own and closes on a click outside it.
        calendario_->setWindowFlags(Qt::Popup);
        calendario_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        calendario_->setGridVisible(true);
        // A mouse click sends clicked, while Enter or a double click sends activated; both must
        // pick the day.
        connect(calendario_, &QCalendarWidget::clicked, this, &EntradaData::escolher);
        connect(calendario_, &QCalendarWidget::activated, this, &EntradaData::escolher);
    }
    return calendario_;
}

void EntradaData::abrir_calendario()
{
    QCalendarWidget* c = calendario();
    // Start on the date the field holds, or today when it holds none.
    const QDate atual = QDate::fromString(campo_->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Text that is no real date, such as "31/02/2024", also starts on today.
    c->setSelectedDate(atual.isValid() ? atual : relogio().hoje());
    c->adjustSize();
    QPoint canto = mapToGlobal(QPoint(0, height()));
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        // With a screen ending at 1919 and a calendar 300 wide, a field at 1800 moves it to 1619.
        // The left edge is applied last, so it wins when the calendar is wider than the screen.
        canto.setX(std::max(area.left(), std::min(canto.x(), area.right() - c->width())));
        // No room below: the calendar's bottom goes to the field's top edge.
        if (canto.y() + c->height() > area.bottom())
            canto.setY(mapToGlobal(QPoint(0, 0)).y() - c->height());
    }
    c->move(canto);
    c->show();
    c->setFocus();
}

void EntradaData::escolher(const QDate& data)
{
    campo_->setText(formatar_data(data));
    calendario_->hide();
}

} // namespace qpc
