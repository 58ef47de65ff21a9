#pragma once

#include <QByteArray>
#include <QString>

namespace qpc {

// The folder of the running program, absolute, ending in the platform's
// separator, so a file name goes straight behind it ("config.json",
// "logo.png", "QPC80.db"). Needs a QCoreApplication, or an override.
QString local_instalado();
// Overrides the folder for the rest of the run (tools and tests); an empty
// text restores the default.
void definir_local_instalado(const QString& pasta);

// Replaces `caminho` with `dados` as a whole: written to a temporary file in
// the same folder and renamed over the target only when complete, so a
// failure leaves the old file untouched. Throws std::runtime_error whose
// text is the failure's own description ("[Errno N] message" for a system
// error).
void gravar_atomico(const QString& caminho, const QByteArray& dados);

// Reads the whole file. Throws std::runtime_error with the same kind of
// description when it cannot be read.
QByteArray ler_arquivo(const QString& caminho);

}  // namespace qpc
