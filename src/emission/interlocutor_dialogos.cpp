/*
 * Answers an emission's questions through dialog boxes and hands the answers back as values, where
 * false or an empty optional stops the step that asked. The destination comes from the settings
 * when they fix one and from a save dialog otherwise; a replacement after a failed write goes
 * through that same dialog.
 */
#include "emission/interlocutor_dialogos.h"

#include "certificate/gerar_certificado.h"
#include "certificate/verificacao_emissao.h"
#include "core/dialogos.h"
#include "core/relogio.h"
#include "registry/registro_emissao.h"

#include <QFileInfo>

namespace qpc {

InterlocutorDialogos::InterlocutorDialogos(QWidget* dono, std::function<void(const QString&)> ao_gravar)
    : dono_(dono), ao_gravar_(std::move(ao_gravar))
{
}

bool InterlocutorDialogos::seguir_com_avisos(const QStringList& avisos)
{
    return confirmar_emissao(avisos, dono_);
}

std::optional<QString> InterlocutorDialogos::emitir_como_revisao(const CertificadoEmitido& primeira)
{
    return RegistroEmissao::perguntar_revisao(primeira, dono_);
}

bool InterlocutorDialogos::emitir_sem_registro(const QString& motivo)
{
    // Only result 0, the first button listed, goes on without the register; any other result
    // counts as a refusal.
    return dialogos().caixa_botoes(TipoCaixa::aviso, dono_, QStringLiteral("Registro de certificados"),
                                   RegistroEmissao::texto_registro_indisponivel(motivo) +
                                       QStringLiteral("  Emitir sem registrar?"),
                                   {QStringLiteral("Emitir sem registrar"), QStringLiteral("Cancelar")}) == 0;
}

std::optional<QString> InterlocutorDialogos::escolher_arquivo() const
{
    auto escolha = dialogos().salvar_arquivo(dono_, "Salvar certificado", {{"Arquivo PDF", "*.pdf"}});
    // A name without an extension gets one: "cert" becomes "cert.pdf", while "cert.v2" already has
    // the suffix "v2" and stays as it is.
    if (escolha && !escolha->isEmpty() && QFileInfo(*escolha).suffix().isEmpty())
        *escolha += ".pdf";
    // An empty name counts as a cancel, just like no answer.
    if (escolha && escolha->isEmpty())
        return std::nullopt;
    if (!escolha)
        return std::nullopt;
    return Gerar_certificado::caminho_destino(*escolha, Gerar_certificado::nome_arquivo(relogio().agora()));
}

std::optional<QString> InterlocutorDialogos::destino(const ConfiguracoesCertificado& configuracoes)
{
    if (const auto configurado = ServicoEmissao::destino_configurado(configuracoes))
        return configurado;
    return escolher_arquivo();
}

std::optional<QString> InterlocutorDialogos::outro_destino(const QString& caminho, const QString& motivo)
{
    // The emission tries again with the path returned here, so this box comes back for each place
    // that fails until a write succeeds or the user cancels.
    const QString texto = motivo + "\n\n" + texto_falha_gravacao(caminho);
    if (dialogos().caixa_botoes(TipoCaixa::erro, dono_, "", texto, {"Escolher outro lugar", "Cancelar"}) != 0)
        return std::nullopt;
    return escolher_arquivo();
}

void InterlocutorDialogos::falha(EtapaEmissao etapa, const QString& texto)
{
    // Only a settings failure brings its own title; the other steps pass an empty one.
    dialogos().erro(dono_,
                    etapa == EtapaEmissao::configuracoes
                        ? QStringLiteral("Erro ao ler as configurações de relatório")
                        : QString(),
                    texto);
}

void InterlocutorDialogos::gravado(const QString& caminho)
{
    // Calling an empty std::function throws, so a missing callback is skipped.
    if (ao_gravar_)
        ao_gravar_(caminho);
}

} // namespace qpc
