// Real pseudo-terminals for the Windows tests under Wine, where a COM port is
// a link in the prefix's dosdevices folder. A Windows process cannot make a
// pseudo-terminal, so this Linux one makes them on request: for each
// connection to the TCP port it prints on its first line (on 127.0.0.1) it
// opens a pseudo-terminal in raw mode, links the first free COMn (10 and up)
// to it, answers "COMn\n" and then carries the bytes both ways between the
// connection and the terminal. When the connection ends, the terminal is
// closed (as a dropped line) and the link removed.
//   ponte-pty PASTA_DOSDEVICES

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string pasta_dispositivos;
std::mutex links;

bool escrever_tudo(int fd, const char* dados, ssize_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, dados, static_cast<size_t>(n));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        dados += k;
        n -= k;
    }
    return true;
}

void atender(int conexao)
{
    int mestre = -1, escravo = -1;
    char nome[256] = {};
    if (openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0) {
        std::perror("ponte-pty: openpty");
        ::close(conexao);
        return;
    }
    termios t{};
    tcgetattr(escravo, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(escravo, TCSANOW, &t);

    std::string link, porta;
    {
        const std::lock_guard<std::mutex> trava(links);
        for (int n = 10; n < 256 && link.empty(); ++n) {
            const std::string candidato = pasta_dispositivos + "/com" + std::to_string(n);
            if (::symlink(nome, candidato.c_str()) == 0) {
                link = candidato;
                porta = "COM" + std::to_string(n);
            }
        }
    }
    if (!link.empty() &&
        escrever_tudo(conexao, (porta + "\n").c_str(), static_cast<ssize_t>(porta.size() + 1))) {
        char buffer[512];
        for (;;) {
            pollfd fds[2] = {{conexao, POLLIN, 0}, {mestre, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[0].revents) {
                const ssize_t n = ::read(conexao, buffer, sizeof buffer);
                if (n <= 0 || !escrever_tudo(mestre, buffer, n))
                    break;
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = ::read(mestre, buffer, sizeof buffer);
                if (n > 0 && !escrever_tudo(conexao, buffer, n))
                    break;
            }
        }
    }
    if (!link.empty())
        ::unlink(link.c_str());
    ::close(mestre);
    ::close(escravo);
    ::close(conexao);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: ponte-pty PASTA_DOSDEVICES\n");
        return 2;
    }
    pasta_dispositivos = argv[1];
    std::signal(SIGPIPE, SIG_IGN);
    const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (servidor < 0 || ::bind(servidor, reinterpret_cast<sockaddr*>(&endereco), tamanho) != 0 ||
        ::listen(servidor, 16) != 0 ||
        ::getsockname(servidor, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        std::perror("ponte-pty");
        return 1;
    }
    std::printf("%d\n", ntohs(endereco.sin_port));
    std::fflush(stdout);
    for (;;) {
        const int conexao = ::accept(servidor, nullptr, nullptr);
        if (conexao < 0) {
            if (errno == EINTR)
                continue;
            std::perror("ponte-pty: accept");
            return 1;
        }
        // The simulator times its bytes; they must not wait to fill a packet.
        const int sim = 1;
        ::setsockopt(conexao, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        std::thread(atender, conexao).detach();
    }
}
