#ifndef _WIN32

#include "instrument/simulador/servidor_pty.h"

#include "instrument/simulador/simulador_qpc80.h"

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

bool ServidorPty::enviar(const QByteArray& bytes, std::chrono::steady_clock::time_point inicio)
{
    if (!ritmo_) {
        for (qsizetype feito = 0; feito < bytes.size();) {
            const ssize_t n =
                ::write(mestre_, bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
            if (n <= 0)
                return false;
            feito += n;
        }
        return true;
    }
    // Each byte leaves when a 9600-baud wire would have carried it whole.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        std::this_thread::sleep_until(inicio + TEMPO_BYTE * (i + 1));
        if (parar_)
            return false;
        if (::write(mestre_, bytes.constData() + i, 1) != 1)
            return false;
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
        // Whatever an earlier client left unread is not part of these answers.
        if (!respostas.empty())
            tcflush(escravo_, TCIFLUSH);
        for (const RespostaSimulada& r : respostas) {
            if (!enviar(r.bytes, inicio))
                return;
            inicio += TEMPO_BYTE * r.bytes.size();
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
