#pragma once

#include "instrument/simulador/cenario_simulado.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <mutex>
#include <vector>

namespace qpc {

// One byte on the line at 9600 baud, 8N1: ten bits.
constexpr std::chrono::nanoseconds TEMPO_BYTE{1'000'000'000LL * 10 / 9600};

// The 191-byte answer for a memory, encoded the way the driver decodes it:
// every value times the unit's divisor (10 for the mA values) as a
// big-endian float, EE EE EE EE for OFF; bytes 0, 1 and 189 hold STX, the
// memory's command byte and ETX. `indice` is 0 for MEM1.
QByteArray codificar_memoria(const MemoriaSimulada& memoria, int indice);

// What goes back on the line for one request.
struct RespostaSimulada {
    QByteArray bytes;
    bool fechar_linha = false; // the line drops once these bytes are out
    int pausa_apos = -1;       // bytes sent before a pause, or -1 for none
    int pausa_ms = 0;
};

// The calibrator: reads 4-byte requests from whatever comes over the line
// and answers each from its scenario, faults included. Thread-safe.
class SimuladorQPC80 {
public:
    explicit SimuladorQPC80(CenarioSimulado cenario);

    // Bytes from the line; one answer per complete request, none for a
    // silent memory. Bytes that do not form a request are skipped.
    std::vector<RespostaSimulada> receber(const QByteArray& bytes);

    // Requests received so far for "MEM1" to "MEM4".
    int pedidos(const QString& memoria) const;

    // A port of the simulator can be open only once at a time.
    bool ocupar();
    void liberar();

private:
    RespostaSimulada responder(int indice);

    mutable std::mutex mutex_;
    CenarioSimulado cenario_;
    QByteArray entrada_;
    std::array<int, 4> pedidos_{};
    unsigned semente_ = 12345;
    bool ocupado_ = false;
};

} // namespace qpc
