#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace qpc {

// The folder of the running program, absolute, ending in the platform's
// separator, so a file name goes straight behind it ("config.json",
// "logo.png", "QPC80.db"). Needs a QCoreApplication, or an override.
QString local_instalado();
// Overrides the folder for the rest of the run (tools and tests); an empty
// text restores the default.
void definir_local_instalado(const QString& pasta);

// A path that names something other than a regular file (a folder, a device,
// a FIFO, a socket): "não é um arquivo comum (é um dispositivo)".
class ArquivoIncomum : public std::runtime_error {
public:
    explicit ArquivoIncomum(const QString& tipo);
};

// Replaces `caminho` with `dados` as a whole: written to a temporary file in
// the same folder and renamed over the target only when complete, so a
// failure leaves the old file untouched. Only a regular file or a new name is
// written: a folder, device, FIFO or socket there throws ArquivoIncomum. A
// symbolic link is followed, and the file it points to is replaced the same
// way in its own folder; the link stays. Throws std::runtime_error whose text
// is the failure's own description ("[Errno N] message" for a system error).
void gravar_atomico(const QString& caminho, const QByteArray& dados);

// Nesting of arrays and objects deeper than this is refused by the JSON
// readers as an undecodable file, before anything recurses over it (the
// formats need three levels).
constexpr int PROFUNDIDADE_MAXIMA_JSON = 32;

// A file larger than the limit a reader allows.
class ArquivoGrandeDemais : public std::runtime_error {
public:
    explicit ArquivoGrandeDemais(qint64 limite);
    qint64 limite() const { return limite_; }

private:
    qint64 limite_;
};

// "N MB" for a limit in bytes, as the messages show it.
QString texto_megabytes(qint64 bytes);

// Reads the whole file. Throws std::runtime_error with the same kind of
// description when it cannot be read, ArquivoIncomum when it is not a regular
// file (symbolic links are followed; a FIFO or device is never waited on),
// and ArquivoGrandeDemais when it holds more than `limite` bytes (reading
// stops there; negative: no limit).
QByteArray ler_arquivo(const QString& caminho, qint64 limite = -1);

} // namespace qpc
