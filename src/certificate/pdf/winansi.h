#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace qpc::pdf {

// Text for the base-14 fonts, which only speak Windows-1252. The Greek mu
// becomes the micro sign (the one people mean in "µm"); every other character
// outside the code page becomes "?".
QByteArray para_winansi(const QString& texto);
// The same bytes into `destino`, replacing what it held: a short text (a
// table's number) needs no allocation of its own.
void para_winansi(const QString& texto, std::string& destino);
// The characters of Windows-1252 bytes: para_winansi gives the same bytes back.
QString de_winansi(const QByteArray& bytes);

// The characters of `texto` that para_winansi prints as "?", each once, in
// order of first appearance.
QStringList fora_de_winansi(const QString& texto);

} // namespace qpc::pdf
