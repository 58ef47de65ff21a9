/*
 * Windows side of the line: a loopback TCP connection to ponte-pty carries the bytes both ways.
 * Opening takes the TCP port from the environment, connects and learns the COM name from the first
 * line received; from then on the serving thread reads and writes the same socket. Winsock is
 * started on opening and given back in liberar, after the socket is closed.
 */
#ifdef _WIN32

#include "instrument/simulador/servidor_pty.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <QByteArray>
#include <QtGlobal>

#include <stdexcept>

namespace qpc {

namespace {

SOCKET como_soquete(unsigned long long s)
{
    return static_cast<SOCKET>(s);
}

[[noreturn]] void falhar(const QString& motivo)
{
    throw std::runtime_error(
        QString("Não foi possível abrir um pseudo-terminal: %1").arg(motivo).toStdString());
}

} // namespace

void ServidorPty::abrir_linha()
{
    bool ok = false;
    const int porta = qEnvironmentVariableIntValue("QPC80_PONTE_PTY", &ok);
    if (!ok || porta <= 0 || porta > 65535)
        falhar("QPC80_PONTE_PTY não diz a porta de ponte-pty");
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        falhar("sem Winsock");
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<u_short>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET || ::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        // Read first, since the cleanup calls below may change the last error.
        const int erro = WSAGetLastError();
        if (s != INVALID_SOCKET)
            closesocket(s);
        WSACleanup();
        falhar(QString("ponte-pty não atende (erro %1)").arg(erro));
    }
    const BOOL sim = TRUE;
    // Otherwise small writes could be held back and bunched, which would spoil the byte-by-byte
    // pace.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&sim), sizeof sim);
    soquete_ = s;
    // The first line is the COM port linked to the pseudo-terminal.
    QByteArray linha;
    char c = 0;
    // Reading single bytes leaves everything after the newline in the stream. A name of up to 31
    // characters passes; at 32 the loop ends without a newline and the check below fails.
    while (linha.size() < 32 && ::recv(s, &c, 1, 0) == 1 && c != '\n')
        linha += c;
    if (c != '\n' || !linha.startsWith("COM")) {
        // This runs inside the constructor, and a throw there means no destructor call, so
        // everything is given back here.
        fechar_linha();
        WSACleanup();
        falhar("ponte-pty não deu uma porta");
    }
    caminho_ = QString::fromLatin1(linha);
}

void ServidorPty::acordar()
{
    // ler_linha looks at parar_ every few milliseconds.
}

void ServidorPty::liberar()
{
    WSACleanup();
}

void ServidorPty::fechar_linha()
{
    // ponte-pty closes the pseudo-terminal when the connection ends.
    if (soquete_ != ~0ULL)
        closesocket(como_soquete(soquete_));
    // Makes a second call harmless: the destructor closes again after a fault has dropped the
    // line.
    soquete_ = ~0ULL;
}

long long ServidorPty::ler_linha(char* buffer, long long tamanho)
{
    while (!parar_) {
        WSAPOLLFD fd{como_soquete(soquete_), POLLRDNORM, 0};
        // The 20 ms limit bounds how long a stop request goes unseen, as acordar sends nothing.
        const int pronto = WSAPoll(&fd, 1, 20);
        if (pronto < 0)
            return -1;
        if (pronto == 0)
            continue;
        const int n = ::recv(como_soquete(soquete_), buffer, static_cast<int>(tamanho), 0);
        // The other end gone: nothing more will come.
        return n > 0 ? n : -1;
    }
    return -1;
}

long long ServidorPty::escrever_linha(const char* dados, long long n)
{
    return ::send(como_soquete(soquete_), dados, static_cast<int>(n), 0);
}

} // namespace qpc

#endif
