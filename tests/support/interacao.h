#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qpc::teste {

// One key event per character: QTest::keyClicks cannot send non-ASCII text.
inline void digitar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A left click in the middle of the widget; nothing for a missing one (the
// lookup has already failed the test).
inline void clicar(QWidget* alvo)
{
    if (alvo)
        QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->rect().center());
}

// The push button of `janela` whose text is `texto`, or `texto` after a glyph
// and a space. Fails the test when there is none.
inline QPushButton* botao(const QWidget* janela, const QString& texto)
{
    for (QPushButton* b : janela->findChildren<QPushButton*>())
        if (b->text() == texto || b->text().endsWith(QLatin1Char(' ') + texto))
            return b;
    ADD_FAILURE() << "sem o botão " << texto.toStdString();
    return nullptr;
}

// Whether a window that deletes itself on close is gone.
template <class T> bool apagada(const QPointer<T>& janela)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return janela.isNull();
}

} // namespace qpc::teste
