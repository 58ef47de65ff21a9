#pragma once

#include "registry/registro_certificados.h"
#include "registry/renovacao_reserva.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qpc {

// One emission's part in the register, without boxes: what emissions that
// are gone left is settled, the number is reserved before anything is
// composed, the lease is renewed while the PDF is written, and the row is
// completed once the PDF is whole. A reservation that is neither completed
// nor given up when this object ends is marked "falhou". If the process dies
// instead, the row stays "em emissão" and a later emission settles it from
// what is at the target, so a PDF never stands without its row.
class EmissaoRegistrada {
public:
    enum class Resultado {
        reservado,   // the number is ours: compose and write
        recusado,    // issued before, and no revision was accepted
        indisponivel // the register cannot be read or written: motivo()
    };
    // Asked when the number was issued (or is being issued) before: the
    // revision's reason emits the certificate as a revision, stored in its
    // row; none refuses. Runs outside any transaction.
    using AceitarRevisao = std::function<std::optional<QString>(const CertificadoEmitido& primeira)>;

    explicit EmissaoRegistrada(const QString& pasta_instalacao);
    explicit EmissaoRegistrada(std::shared_ptr<const BancoDados> banco);
    ~EmissaoRegistrada();
    EmissaoRegistrada(const EmissaoRegistrada&) = delete;
    EmissaoRegistrada& operator=(const EmissaoRegistrada&) = delete;

    const RegistroCertificados& registro() const { return banco_; }

    // `linha` is the row as the certificate will be registered (its target
    // when known).
    Resultado reservar(const CertificadoEmitido& linha, const AceitarRevisao& aceitar_revisao);
    // After reservado: the row with its id and revision; for a revision also
    // the first issue and the row it replaces. After recusado: the first issue.
    const ReservaNumero& reserva() const { return reserva_; }
    // After indisponivel: the failure (FalhaBanco, with the engine's text).
    const std::exception_ptr& falha() const { return falha_; }

    // The target changed before it was written (another place chosen).
    void mudar_destino(const QString& caminho_pdf);
    // The PDF is whole at `caminho_pdf`. Throws FalhaBanco when the register
    // cannot be written now; the row then stays reserved and is completed
    // from the file by a later emission. Throws NumeroEmitidoPorOutra when
    // the row was settled as failed meanwhile and another emission issued the
    // number since: the PDF repeats a number and the row stays "falhou".
    void completar(const QString& caminho_pdf, const QString& sha256_pdf, const QString& gravado_em,
                   const QString& caminho_dcc = {}, const QString& sha256_dcc = {});
    // The emission ended without a PDF: the row becomes "falhou" (best
    // effort: a register gone meanwhile settles it later).
    void desistir();

private:
    void encerrar_reserva();

    RegistroCertificados banco_;
    ReservaNumero reserva_;
    std::exception_ptr falha_;
    std::unique_ptr<RenovacaoReserva> renovacao_;
    bool pendente_ = false;
};

} // namespace qpc
