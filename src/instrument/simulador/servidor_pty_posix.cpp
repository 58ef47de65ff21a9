/*
 * POSIX side of the line: clients open the slave end of a pseudo-terminal by name, while the
 * server reads and writes the master end. A pipe wakes the serving thread out of a poll that has
 * no timeout, so it may be closed only after that thread has been joined.
 */
#ifndef _WIN32

#include "instrument/simulador/servidor_pty.h"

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

void ServidorPty::abrir_linha()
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
        // close may overwrite errno, which falhar_sistema needs for its message.
        const int e = errno;
        ::close(mestre_);
        ::close(escravo_);
        errno = e;
        falhar_sistema("criar o aviso de parada");
    }
}

void ServidorPty::acordar()
{
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(aviso_[1], &c, 1);
}

void ServidorPty::liberar()
{
    ::close(aviso_[0]);
    ::close(aviso_[1]);
}

void ServidorPty::fechar_linha()
{
    if (mestre_ >= 0)
        ::close(mestre_);
    if (escravo_ >= 0)
        ::close(escravo_);
    // Keeps a second call from closing descriptor numbers that may have been reused since.
    mestre_ = escravo_ = -1;
}

long long ServidorPty::ler_linha(char* buffer, long long tamanho)
{
    pollfd fds[2] = {{mestre_, POLLIN, 0}, {aviso_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0)
        return errno == EINTR ? 0 : -1;
    // A stop request wins over bytes waiting on the line.
    if (fds[1].revents)
        return -1;
    if (!(fds[0].revents & POLLIN))
        return 0;
    // A failed read becomes 0, so the serving loop sleeps briefly and tries again instead of
    // ending.
    return std::max<long long>(::read(mestre_, buffer, static_cast<size_t>(tamanho)), 0);
}

long long ServidorPty::escrever_linha(const char* dados, long long n)
{
    return ::write(mestre_, dados, static_cast<size_t>(n));
}

} // namespace qpc

#endif
