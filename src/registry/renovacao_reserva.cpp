/*
 * Runs a thread that extends one reservation's lease at intervals until the destructor sets a
 * flag, wakes the thread and joins it.
 */
#include "registry/renovacao_reserva.h"

#include <chrono>

namespace qpc {

// The thread member is declared last, so the mutex, condition and flag exist before renovar uses
// them.
RenovacaoReserva::RenovacaoReserva(RegistroCertificados registro, qint64 id_certificado)
    : registro_(std::move(registro)), id_(id_certificado), linha_([this] { renovar(); })
{
}

RenovacaoReserva::~RenovacaoReserva()
{
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        parado_ = true;
    }
    parar_.notify_all();
    linha_.join();
}

void RenovacaoReserva::renovar()
{
    std::unique_lock<std::mutex> trava(mutex_);
    while (!parar_.wait_for(trava, std::chrono::seconds(RENOVACAO_RESERVA_S), [this] { return parado_; })) {
        // Released during the database call, so the destructor can set the flag meanwhile.
        trava.unlock();
        try {
            registro_.renovar_reserva(id_);
        } catch (const std::exception&) {
        }
        trava.lock();
    }
}

} // namespace qpc
