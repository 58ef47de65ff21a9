#ifndef _WIN32

#include "instrument/simulador/servidor_pty.h"

#include "instrument/simulador/simulador_qpc80.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace qpc {

namespace {

[[noreturn]] void falhar_sistema(const char* acao)
{
    throw std::runtime_error(
        QString("Não foi possível %1: %2").arg(acao, std::strerror(errno)).toStdString());
}

} // namespace

ServidorPty::ServidorPty(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo)
    : simulador_(std::move(simulador)), ritmo_(ritmo)
{
    char nome[256] = {};
    if (openpty(&mestre_, &escravo_, nome, nullptr, nullptr) != 0)
        falhar_sistema("abrir um pseudo-terminal");
    caminho_ = QString::fromLocal8Bit(nome);
    termios t{};
    tcgetattr(escravo_, &t);
    // Raw: no echo would send the answer back to us, no line editing.
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(escravo_, TCSANOW, &t);
    if (pipe(aviso_) != 0) {
        const int e = errno;
        ::close(mestre_);
        ::close(escravo_);
        errno = e;
        falhar_sistema("criar o aviso de parada");
    }
    servico_ = std::thread([this] { servir(); });
}

ServidorPty::~ServidorPty()
{
    parar_ = true;
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(aviso_[1], &c, 1);
    servico_.join();
    fechar_linha();
    ::close(aviso_[0]);
    ::close(aviso_[1]);
}

void ServidorPty::fechar_linha()
{
    if (mestre_ >= 0)
        ::close(mestre_);
    if (escravo_ >= 0)
        ::close(escravo_);
    mestre_ = escravo_ = -1;
}

bool ServidorPty::enviar(const RespostaSimulada& resposta, std::chrono::steady_clock::time_point inicio)
{
    const QByteArray& bytes = resposta.bytes;
    const auto pausa = std::chrono::milliseconds(resposta.pausa_ms);
    const auto esperar = [this](std::chrono::steady_clock::time_point ate) {
        std::this_thread::sleep_until(ate);
        return !parar_;
    };
    if (!ritmo_) {
        for (qsizetype feito = 0; feito < bytes.size();) {
            if (feito == resposta.pausa_apos && !esperar(std::chrono::steady_clock::now() + pausa))
                return false;
            const qsizetype ate = resposta.pausa_apos > feito
                                      ? std::min<qsizetype>(resposta.pausa_apos, bytes.size())
                                      : bytes.size();
            const ssize_t n = ::write(mestre_, bytes.constData() + feito, static_cast<size_t>(ate - feito));
            if (n <= 0)
                return false;
            feito += n;
            enviados_ += n;
        }
        return true;
    }
    // Each byte leaves when a 9600-baud wire would have carried it whole.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i == resposta.pausa_apos)
            inicio += pausa;
        if (!esperar(inicio + TEMPO_BYTE * (i + 1)))
            return false;
        if (::write(mestre_, bytes.constData() + i, 1) != 1)
            return false;
        ++enviados_;
    }
    return true;
}

void ServidorPty::servir()
{
    char buffer[256];
    while (!parar_) {
        pollfd fds[2] = {{mestre_, POLLIN, 0}, {aviso_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (parar_ || fds[1].revents)
            return;
        const ssize_t n = (fds[0].revents & POLLIN) ? ::read(mestre_, buffer, sizeof buffer) : -1;
        if (n <= 0) {
            // A line in trouble must not turn this loop into a spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // The request's own bytes take their time on a wire before the calibrator has them all.
        auto inicio = std::chrono::steady_clock::now() + TEMPO_BYTE * 4;
        const std::vector<RespostaSimulada> respostas =
            simulador_->receber(QByteArray(buffer, static_cast<int>(n)));
        // Bytes an earlier client left unread stay on the line, as on a real
        // one: discarding them is the program's business.
        for (const RespostaSimulada& r : respostas) {
            if (!enviar(r, inicio))
                return;
            inicio += TEMPO_BYTE * r.bytes.size() + std::chrono::milliseconds(r.pausa_ms);
            if (r.fechar_linha) {
                fechar_linha();
                linha_fechada_ = true;
                return;
            }
        }
    }
}

} // namespace qpc

#endif
