#pragma once

#include "registry/registro_certificados.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qpc {

// Keeps a reservation alive while its PDF is composed and written: renews
// its lease every RENOVACAO_RESERVA_S on a thread of its own (one connection
// per renewal), from construction until destruction. A renewal that fails is
// tried again at the next turn; the lease outlasts several of them.
class RenovacaoReserva {
public:
    RenovacaoReserva(RegistroCertificados registro, qint64 id_certificado);
    ~RenovacaoReserva();
    RenovacaoReserva(const RenovacaoReserva&) = delete;
    RenovacaoReserva& operator=(const RenovacaoReserva&) = delete;

private:
    void renovar();

    RegistroCertificados registro_;
    qint64 id_;
    std::mutex mutex_;
    std::condition_variable parar_;
    bool parado_ = false;
    std::thread linha_;
};

} // namespace qpc
