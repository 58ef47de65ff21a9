#pragma once

#include "instrument/dados_qpc80.h"
#include "instrument/descarga.h"
#include "instrument/driver_calibrador.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

namespace qpc {

// What the UI thread does for a download. Each runs on the UI thread; the
// worker waits for `falhou` and `repetir` to return.
struct RespostasDescarga {
    std::function<void(const QString& texto)> falhou;             // an error box with this text
    std::function<std::optional<AlvoDescarga>()> repetir;         // after three checksum errors
    std::function<void(std::optional<DescargaMemoria>)> terminou; // once, as the thread ends
};

// The text of the box for a calibrator that is not there or does not answer.
inline const QString TEXTO_SEM_INSTRUMENTO =
    QStringLiteral("Verifique se o instrumento está ligado e inicializado");

// One download's worker thread: the attempts of `descarregar`, with every
// box and the result handed to the UI thread. It belongs to no window and
// deletes itself once its thread has ended, so a window that closes
// mid-download neither waits for it nor destroys it while it runs. When the
// receiving object is gone, nothing is called any more: a box is skipped and
// the question counts as "no".
class TrabalhoDescarga : public QThread {
    Q_OBJECT
public:
    // Starts the download; `respostas` run in `contexto`'s thread while
    // `contexto` lives.
    static void iniciar(const AlvoDescarga& alvo, std::shared_ptr<const DriverCalibrador> driver,
                        FabricaLink criar_link, QObject* contexto, RespostasDescarga respostas);

    // Downloads of the whole program whose thread is still running.
    static int em_andamento() { return em_andamento_.load(); }

signals:
    void falha(const QString& texto);
    void checksum_repetido();

private:
    TrabalhoDescarga(const AlvoDescarga& alvo, std::shared_ptr<const DriverCalibrador> driver,
                     FabricaLink criar_link);
    void run() override;

    const AlvoDescarga alvo_;
    const std::shared_ptr<const DriverCalibrador> driver_;
    const FabricaLink criar_link_;
    std::optional<AlvoDescarga> repeticao_;    // written on the UI thread while the worker waits
    std::optional<DescargaMemoria> resultado_; // read on the UI thread once the thread has ended

    static std::atomic<int> em_andamento_;
};

} // namespace qpc
