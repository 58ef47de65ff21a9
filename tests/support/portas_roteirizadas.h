#pragma once

#include "app/principal.h"
#include "instrument/listagem_portas.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace qpc::teste {

// A port listing that shows whatever the test puts in it. The port watch
// reads it on a thread of its own while the test changes it, hence the
// lock. With a `demora`, each listing takes that long; it counts the
// listings, how many ran at once at most, and whether one ran on the thread
// that created it (the UI thread of the tests).
class PortasRoteirizadas : public ListagemPortas {
public:
    explicit PortasRoteirizadas(std::chrono::milliseconds demora = {}) : demora_(demora) {}

    void definir(std::vector<PortaListada> portas)
    {
        const std::lock_guard<std::mutex> trava(trava_);
        portas_ = std::move(portas);
    }

    std::vector<PortaListada> listar() const override
    {
        if (std::this_thread::get_id() == thread_criadora_)
            na_thread_criadora_ = true;
        ++listagens_;
        const int juntas = ++em_curso_;
        int maximo = maximo_juntas_;
        while (juntas > maximo && !maximo_juntas_.compare_exchange_weak(maximo, juntas)) {
        }
        if (demora_.count() > 0)
            std::this_thread::sleep_for(demora_);
        std::vector<PortaListada> copia;
        {
            const std::lock_guard<std::mutex> trava(trava_);
            copia = portas_;
        }
        --em_curso_;
        return copia;
    }

    int listagens() const { return listagens_; }
    int em_curso() const { return em_curso_; }
    int maximo_juntas() const { return maximo_juntas_; }
    bool na_thread_criadora() const { return na_thread_criadora_; }

private:
    const std::chrono::milliseconds demora_;
    const std::thread::id thread_criadora_ = std::this_thread::get_id();
    mutable std::mutex trava_;
    std::vector<PortaListada> portas_;
    mutable std::atomic<int> listagens_{0};
    mutable std::atomic<int> em_curso_{0};
    mutable std::atomic<int> maximo_juntas_{0};
    mutable std::atomic<bool> na_thread_criadora_{false};
};

// A port as a calibrator's USB adapter lists it.
inline PortaListada porta_de_calibrador(const QString& nome)
{
    const QString serie = PREFIXO_CALIBRADOR + "000042";
    return {nome, identificacao_hw(true, 0x0403, 0x6001, serie), serie};
}

// One run of the port watch begun now, waited for until its result has been
// told (the watch's own runs may come in between). False if it never came.
inline bool verificar_conexao(Principal& principal)
{
    QSignalSpy resultados(&principal, &Principal::conexao_verificada);
    principal.verif_conexao();
    return QTest::qWaitFor([&] { return resultados.count() > 0 && !principal.listando_portas(); }, 10000);
}

} // namespace qpc::teste
