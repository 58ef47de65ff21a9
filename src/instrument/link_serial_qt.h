#pragma once

#include "instrument/link_serial.h"

#include <memory>

class QSerialPort;

namespace qpc {

// The serial line through Qt SerialPort. Blocking: create and use it on one
// thread (the download's worker), which must be a QThread or the main thread.
class LinkSerialQt : public LinkSerial {
public:
    LinkSerialQt();
    ~LinkSerialQt() override;

    void abrir(const QString& nome) override;
    void escrever(const QByteArray& bytes) override;
    QByteArray ler(int maximo) override;
    void descartar_entrada(int silencio_ms) override;
    void fechar() override;

private:
    [[noreturn]] void falhar(const QString& acao);
    void exigir_aberta() const;
    // False when the wait ended by the timeout; throws on a failure of the line.
    bool esperar_bytes(int ms);

    QString nome_; // as the caller gave it, for the descriptions
    std::unique_ptr<QSerialPort> porta_;
};

} // namespace qpc
