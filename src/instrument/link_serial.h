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
    // Drops every byte that has arrived and not been read. With `silencio_ms`
    // above 0 it goes on dropping what arrives until the line has been quiet
    // that long (a line that never goes quiet is left after ten read timeouts).
    virtual void descartar_entrada(int silencio_ms) = 0;
    // Closing a closed link does nothing.
    virtual void fechar() = 0;
};

// What a line that dropped in the middle of an exchange reports.
inline QString descricao_conexao_perdida(const QString& porta)
{
    return QStringLiteral("A conexão com a porta %1 foi perdida").arg(porta);
}

} // namespace qpc
