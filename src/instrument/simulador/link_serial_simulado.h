#pragma once

#include "instrument/link_serial.h"
#include "instrument/listagem_portas.h"

#include <memory>

namespace qpc {

class SimuladorQPC80;

// A serial line served in-process by the simulator, no device involved. The
// program's simulated mode lists `porta_listada()` beside the real ports and
// hands out these links for it.
class LinkSerialSimulado : public LinkSerial {
public:
    // `ritmo`: deliver the answer at the line's pace instead of at once.
    explicit LinkSerialSimulado(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo = false,
                                int tempo_limite_ms = LinkSerial::tempo_limite_ms);
    ~LinkSerialSimulado() override;

    // The simulated port as a listing shows it: USB ids with "6001" and a
    // calibrator's serial number.
    static PortaListada porta_listada();

    void abrir(const QString& nome) override;
    void escrever(const QByteArray& bytes) override;
    QByteArray ler(int maximo) override;
    void descartar_entrada(int silencio_ms) override;
    void fechar() override;

private:
    void exigir_aberto() const;

    std::shared_ptr<SimuladorQPC80> simulador_;
    bool ritmo_;
    int tempo_limite_ms_;
    bool aberto_ = false;
    bool linha_caiu_ = false; // set once the pending bytes are the last this line gives
    QByteArray pendente_;
    int pausa_em_ = -1; // position in `pendente_` where the answer pauses
    int pausa_ms_ = 0;
};

} // namespace qpc
