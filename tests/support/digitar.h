#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace qpc::teste {

// Types `texto` into `w` one key event per character: QTest::keyClicks
// aborts on letters outside ASCII.
inline void digitar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace qpc::teste
