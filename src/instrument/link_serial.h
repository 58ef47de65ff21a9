#pragma once

#include <QByteArray>
#include <QString>

namespace qpc {

// A serial line to the calibrator. Every failure is a std::runtime_error
// whose text names the port and what went wrong.
class LinkSerial {
public:
    static constexpr int baud = 9600;
    static constexpr int tempo_limite_ms = 1000;

    virtual ~LinkSerial() = default;

    // Opens the port at 9600 baud, 8 data bits, no parity, 1 stop bit, with a
    // read timeout of 1 s.
    virtual void abrir(const QString& nome) = 0;
    virtual void escrever(const QByteArray& bytes) = 0;
    // Up to `maximo` bytes: returns as soon as they have all arrived, or when
    // the read timeout has passed with whatever arrived by then (maybe none).
    virtual QByteArray ler(int maximo) = 0;
    // Closing a closed link does nothing.
    virtual void fechar() = 0;
};

} // namespace qpc
