#include "instrument/simulador/servidor_pty.h"

#include "instrument/simulador/simulador_qpc80.h"

#include <algorithm>

namespace qpc {

ServidorPty::ServidorPty(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo)
    : simulador_(std::move(simulador)), ritmo_(ritmo)
{
    abrir_linha();
    servico_ = std::thread([this] { servir(); });
}

ServidorPty::~ServidorPty()
{
    parar_ = true;
    acordar();
    servico_.join();
    fechar_linha();
    liberar();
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
            const long long n = escrever_linha(bytes.constData() + feito, ate - feito);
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
        if (escrever_linha(bytes.constData() + i, 1) != 1)
            return false;
        ++enviados_;
    }
    return true;
}

void ServidorPty::servir()
{
    char buffer[256];
    while (!parar_) {
        const long long n = ler_linha(buffer, sizeof buffer);
        if (n < 0 || parar_)
            return;
        if (n == 0) {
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
