/*
 * Runs one download as two nested loops: the inner one repeats a whole attempt after a checksum
 * error, the outer one starts a new round with the target the question returned. Other exceptions
 * are not caught here and end the download at once.
 */
#include "instrument/descarga.h"

#include "instrument/calibrador_qpc80.h"

namespace qpc {

namespace {

DadosQPC80 uma_tentativa(const AlvoDescarga& alvo, const FabricaLink& criar_link, std::ostream& despejo)
{
    std::unique_ptr<LinkSerial> link = criar_link();
    link->abrir(alvo.porta);
    CalibradorQPC80 qpc(std::move(link), despejo); // closes the port however this ends
    qpc.ler_memoria(alvo.memoria);
    // Held in a local so that the result outlives the driver, which is destroyed on return.
    DadosQPC80 dados = qpc.dados();
    qpc.fechar();
    return dados;
}

} // namespace

DadosQPC80 descarregar(const AlvoDescarga& alvo, const FabricaLink& criar_link,
                       const PerguntaRepetir& repetir, std::ostream& despejo)
{
    AlvoDescarga atual = alvo;
    for (;;) {
        for (int tentativa = 1;; ++tentativa) {
            try {
                return uma_tentativa(atual, criar_link, despejo);
            } catch (const ErroChecksum&) {
                // The third failure leaves the inner loop for the question; the first two fall
                // through to the next attempt.
                if (tentativa == TENTATIVAS_DESCARGA)
                    break;
            }
        }
        const std::optional<AlvoDescarga> outra = repetir ? repetir() : std::nullopt;
        if (!outra)
            throw ErroChecksum();
        atual = *outra;
    }
}

} // namespace qpc
