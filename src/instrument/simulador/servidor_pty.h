#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace qpc {

class SimuladorQPC80;
struct RespostaSimulada;

// Serves the simulator on a pseudo-terminal in raw mode, so a real serial
// stack can talk to it through `caminho()`. The serving runs on a thread of
// its own from construction to destruction.
//
// On Windows (the tests under Wine) a process cannot make a pseudo-terminal:
// the host's tools/ponte-pty makes it, reached on the TCP port in
// QPC80_PONTE_PTY, and `caminho()` is the COM port it linked to it.
class ServidorPty {
public:
    // `ritmo`: time the line as a 9600-baud wire would (the request's four
    // bytes, then the answer byte by byte). Throws std::runtime_error when
    // no pseudo-terminal can be had.
    ServidorPty(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo);
    ~ServidorPty();
    ServidorPty(const ServidorPty&) = delete;
    ServidorPty& operator=(const ServidorPty&) = delete;

    const QString& caminho() const { return caminho_; }
    // True once a fault has dropped the line; the device is gone then.
    bool linha_fechada() const { return linha_fechada_; }
    // Answer bytes put on the line so far.
    long long enviados() const { return enviados_; }

private:
    void servir();
    bool enviar(const RespostaSimulada& resposta, std::chrono::steady_clock::time_point inicio);

    // What each platform does with its end of the line.
    void abrir_linha();
    void fechar_linha();
    void liberar();
    // Waits for the client's bytes: how many arrived, 0 for none this time
    // (a line in trouble), -1 once asked to stop.
    long long ler_linha(char* buffer, long long tamanho);
    // How many were written, 0 or less on failure.
    long long escrever_linha(const char* dados, long long n);
    void acordar();

    std::shared_ptr<SimuladorQPC80> simulador_;
    bool ritmo_;
    QString caminho_;
#ifdef _WIN32
    unsigned long long soquete_ = ~0ULL; // the connection to ponte-pty
#else
    int mestre_ = -1;
    int escravo_ = -1; // held open so the line survives clients coming and going
    int aviso_[2] = {-1, -1};
#endif
    std::atomic<bool> parar_{false};
    std::atomic<bool> linha_fechada_{false};
    std::atomic<long long> enviados_{0};
    std::thread servico_;
};

} // namespace qpc
