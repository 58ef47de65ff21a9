#include "instrument/link_serial_qt.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <stdexcept>

namespace qpc {

namespace {

// The port's lock file is held: by another program, or left by one that
// ended without removing it. Qt's own lock handling decides when such a file
// is stale; this only says so in the user's words.
bool porta_travada(const QSerialPort& porta)
{
    if (porta.error() != QSerialPort::PermissionError)
        return false;
    const QString texto = porta.errorString();
    return texto == QSerialPort::tr("Permission error while locking the device") ||
           texto == QSerialPort::tr("Permission error while creating lock file");
}

} // namespace

LinkSerialQt::LinkSerialQt() = default;

LinkSerialQt::~LinkSerialQt()
{
    fechar();
}

void LinkSerialQt::falhar(const QString& acao)
{
    // A line that stops delivering leaves a stale system text behind (a pty
    // even says "Inappropriate ioctl for device"): say what happened instead.
    const QSerialPort::SerialPortError erro = porta_->error();
    const QString descricao = erro == QSerialPort::ReadError || erro == QSerialPort::ResourceError
                                  ? descricao_conexao_perdida(nome_)
                                  : QString("Erro ao %1 %2: %3").arg(acao, nome_, porta_->errorString());
    porta_->clearError();
    throw std::runtime_error(descricao.toStdString());
}

void LinkSerialQt::abrir(const QString& nome)
{
    fechar();
    nome_ = nome;
    porta_ = std::make_unique<QSerialPort>();
    porta_->setPortName(nome);
    porta_->setBaudRate(baud);
    porta_->setDataBits(QSerialPort::Data8);
    porta_->setParity(QSerialPort::NoParity);
    porta_->setStopBits(QSerialPort::OneStop);
    porta_->setFlowControl(QSerialPort::NoFlowControl);
    if (!porta_->open(QIODevice::ReadWrite)) {
        const QString descricao =
            porta_travada(*porta_)
                ? QString("A porta %1 está bloqueada por outro programa ou por uma queda anterior do "
                          "programa. Tente de novo em instantes.")
                      .arg(nome)
                : QString("Não foi possível abrir a porta %1: %2").arg(nome, porta_->errorString());
        porta_.reset();
        throw std::runtime_error(descricao.toStdString());
    }
    // Lines that cannot carry modem signals (a pseudo-terminal) refuse these
    // and leave the error set, which would fail the next read.
    if (!porta_->setDataTerminalReady(true))
        porta_->clearError();
    if (!porta_->setRequestToSend(true))
        porta_->clearError();
}

void LinkSerialQt::exigir_aberta() const
{
    if (!porta_)
        throw std::runtime_error("Porta serial não aberta");
}

void LinkSerialQt::escrever(const QByteArray& bytes)
{
    exigir_aberta();
    if (porta_->write(bytes) != bytes.size())
        falhar("escrever na porta");
    const QDeadlineTimer prazo(tempo_limite_ms);
    while (porta_->bytesToWrite() > 0) {
        if (!porta_->waitForBytesWritten(static_cast<int>(prazo.remainingTime())))
            falhar("escrever na porta");
    }
}

bool LinkSerialQt::esperar_bytes(int ms)
{
    if (porta_->waitForReadyRead(ms))
        return true;
    if (porta_->error() != QSerialPort::TimeoutError && porta_->error() != QSerialPort::NoError)
        falhar("ler da porta");
    // The timeout is the ordinary end of a wait, not a failure.
    porta_->clearError();
    return porta_->bytesAvailable() > 0;
}

QByteArray LinkSerialQt::ler(int maximo)
{
    exigir_aberta();
    QByteArray r;
    const QDeadlineTimer prazo(tempo_limite_ms);
    while (r.size() < maximo) {
        if (porta_->bytesAvailable() > 0) {
            r += porta_->read(maximo - r.size());
            continue;
        }
        if (prazo.hasExpired() || !esperar_bytes(static_cast<int>(prazo.remainingTime())))
            break;
    }
    return r;
}

void LinkSerialQt::descartar_entrada(int silencio_ms)
{
    exigir_aberta();
    // Both the system's buffer and the one inside QSerialPort.
    porta_->clear(QSerialPort::Input);
    if (silencio_ms <= 0)
        return;
    const QDeadlineTimer limite(10 * tempo_limite_ms);
    while (!limite.hasExpired() && esperar_bytes(silencio_ms))
        porta_->readAll();
}

void LinkSerialQt::fechar()
{
    if (porta_) {
        if (porta_->isOpen())
            porta_->close();
        porta_.reset();
    }
}

} // namespace qpc
