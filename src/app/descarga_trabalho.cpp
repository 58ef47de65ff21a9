#include "app/descarga_trabalho.h"

#include "instrument/falhas_qpc80.h"

#include <iostream>

namespace qpc {

std::atomic<int> TrabalhoDescarga::em_andamento_{0};

TrabalhoDescarga::TrabalhoDescarga(const AlvoDescarga& alvo, std::shared_ptr<const DriverCalibrador> driver,
                                   FabricaLink criar_link)
    : alvo_(alvo), driver_(std::move(driver)), criar_link_(std::move(criar_link))
{
}

void TrabalhoDescarga::iniciar(const AlvoDescarga& alvo, std::shared_ptr<const DriverCalibrador> driver,
                               FabricaLink criar_link, QObject* contexto, RespostasDescarga respostas)
{
    // Owned by its own thread's end (deleteLater below), never by a window.
    auto* t = new TrabalhoDescarga(alvo, std::move(driver), std::move(criar_link));
    connect(
        t, &TrabalhoDescarga::falha, contexto, [f = respostas.falhou](const QString& texto) { f(texto); },
        Qt::BlockingQueuedConnection);
    connect(
        t, &TrabalhoDescarga::checksum_repetido, contexto,
        [t, r = respostas.repetir] { t->repeticao_ = r(); }, Qt::BlockingQueuedConnection);
    // Queued before the deletion below, so `t` still exists when it runs.
    connect(
        t, &QThread::finished, contexto, [t, fim = respostas.terminou] { fim(std::move(t->resultado_)); },
        Qt::QueuedConnection);
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    ++em_andamento_;
    t->start();
}

void TrabalhoDescarga::run()
{
    const PerguntaRepetir repetir = [this] {
        repeticao_.reset(); // stays empty when nobody is left to answer
        emit checksum_repetido();
        return repeticao_;
    };
    try {
        resultado_ = driver_->descarregar(alvo_, criar_link_, repetir, std::cout);
    } catch (const ErroChecksum&) {
        // The question was answered no, or the retry found no port and said so.
    } catch (const SemDadosRecebidos&) {
        emit falha(TEXTO_SEM_INSTRUMENTO);
    } catch (const std::exception& e) {
        emit falha(QString::fromUtf8(e.what()));
    }
    --em_andamento_;
}

} // namespace qpc
