#pragma once

// CSV as spreadsheets in Portuguese open it without asking: UTF-8 with a
// byte order mark, ";" between fields, lines ending in CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Between quotes, with its quotes doubled, when it holds the separator, a
// quote or a line break.
QString campo_csv(QString texto);
QByteArray linha_csv(const QStringList& campos);
// The byte order mark; on Windows it also puts standard output in binary
// mode, so the CR LF are not doubled.
QByteArray inicio_csv();
