#include "instrument/link_serial_qt.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <stdexcept>

namespace qpc {

LinkSerialQt::LinkSerialQt() = default;

LinkSerialQt::~LinkSerialQt()
{
    fechar();
}

void LinkSerialQt::falhar(const QString& acao)
{
    const QString descricao = QString("Erro ao %1 %2: %3").arg(acao, nome_, porta_->errorString());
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
            QString("Não foi possível abrir a porta %1: %2").arg(nome, porta_->errorString());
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

void LinkSerialQt::escrever(const QByteArray& bytes)
{
    if (!porta_)
        throw std::runtime_error("Porta serial não aberta");
    if (porta_->write(bytes) != bytes.size())
        falhar("escrever na porta");
    const QDeadlineTimer prazo(tempo_limite_ms);
    while (porta_->bytesToWrite() > 0) {
        if (!porta_->waitForBytesWritten(static_cast<int>(prazo.remainingTime())))
            falhar("escrever na porta");
    }
}

QByteArray LinkSerialQt::ler(int maximo)
{
    if (!porta_)
        throw std::runtime_error("Porta serial não aberta");
    QByteArray r;
    const QDeadlineTimer prazo(tempo_limite_ms);
    while (r.size() < maximo) {
        if (porta_->bytesAvailable() > 0) {
            r += porta_->read(maximo - r.size());
            continue;
        }
        if (prazo.hasExpired())
            break;
        if (!porta_->waitForReadyRead(static_cast<int>(prazo.remainingTime()))) {
            if (porta_->error() == QSerialPort::TimeoutError || porta_->error() == QSerialPort::NoError) {
                // The timeout is the ordinary end of a short answer, not a failure.
                porta_->clearError();
                if (porta_->bytesAvailable() == 0)
                    break;
            } else {
                falhar("ler da porta");
            }
        }
    }
    return r;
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
