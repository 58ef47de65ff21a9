/*
 * Drives one certificate emission through the register, with pendente_ as the switch: reservar
 * turns it on once a number is held, and completar and desistir turn it off through
 * encerrar_reserva. While it is off, mudar_destino, completar and desistir do nothing, so the
 * destructor can call desistir after either ending. reserva_ carries the row's id from reservar to
 * the later calls.
 */
#include "registry/emissao_registrada.h"

#include "registry/falha_banco.h"

namespace qpc {

EmissaoRegistrada::EmissaoRegistrada(const QString& pasta_instalacao) : banco_(pasta_instalacao) {}

EmissaoRegistrada::EmissaoRegistrada(std::shared_ptr<const BancoDados> banco) : banco_(std::move(banco)) {}

EmissaoRegistrada::~EmissaoRegistrada()
{
    desistir();
}

EmissaoRegistrada::Resultado EmissaoRegistrada::reservar(const CertificadoEmitido& linha,
                                                         const AceitarRevisao& aceitar_revisao)
{
    try {
        banco_.acertar_pendentes();
        reserva_ = banco_.reservar(linha, false);
        if (!reserva_.reservado) {
            // The question waits for the user with no lock held; the revision
            // is then reserved in a transaction of its own, numbered anew.
            const std::optional<QString> motivo =
                aceitar_revisao ? aceitar_revisao(*reserva_.primeira) : std::nullopt;
            if (!motivo)
                return Resultado::recusado;
            CertificadoEmitido revisao = linha;
            revisao.motivo_revisao = *motivo;
            reserva_ = banco_.reservar(revisao, true);
        }
    } catch (const FalhaBanco&) {
        falha_ = std::current_exception();
        return Resultado::indisponivel;
    }
    // Set before the renewal is created: if that throws, the destructor still marks the reserved
    // row as failed.
    pendente_ = true;
    renovacao_ = std::make_unique<RenovacaoReserva>(banco_, reserva_.linha.id_certificado);
    return Resultado::reservado;
}

void EmissaoRegistrada::mudar_destino(const QString& caminho_pdf)
{
    if (pendente_)
        banco_.mudar_destino(reserva_.linha.id_certificado, caminho_pdf);
}

void EmissaoRegistrada::completar(const QString& caminho_pdf, const QString& sha256_pdf,
                                  const QString& gravado_em, const QString& caminho_dcc,
                                  const QString& sha256_dcc)
{
    if (!pendente_)
        return;
    // Comes before the write: if banco_.completar throws, pendente_ is already false and the
    // destructor does not mark as failed a row whose PDF exists.
    encerrar_reserva();
    banco_.completar(reserva_.linha.id_certificado, caminho_pdf, sha256_pdf, gravado_em, caminho_dcc,
                     sha256_dcc);
    // Reached only when the register took the change, so the copy in reserva_ never claims more
    // than the row.
    reserva_.linha.caminho_dcc = caminho_dcc;
    reserva_.linha.sha256_dcc = sha256_dcc;
    reserva_.linha.estado = estado_certificado::emitido;
    reserva_.linha.caminho_pdf = caminho_pdf;
    reserva_.linha.sha256_pdf = sha256_pdf;
    reserva_.linha.gravado_em = gravado_em;
}

void EmissaoRegistrada::desistir()
{
    if (!pendente_)
        return;
    encerrar_reserva();
    try {
        // Failures stop here because the destructor calls this, and an exception leaving a
        // destructor ends the program.
        banco_.marcar_falhou(reserva_.linha.id_certificado);
    } catch (const std::exception&) {
    }
}

void EmissaoRegistrada::encerrar_reserva()
{
    renovacao_.reset();
    pendente_ = false;
}

} // namespace qpc
