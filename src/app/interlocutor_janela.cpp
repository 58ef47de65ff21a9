/*
 * Puts the unsaved-changes warning among an emission's checks and decides whether the emission
 * goes on. avisos_proprios supplies the line and seguir_com_avisos recognises it by its text.
 * After the emission, the caller reads what was chosen and shown, to save and emit again.
 */
#include "app/interlocutor_janela.h"

#include "certificate/verificacao_emissao.h"
#include "core/dialogos.h"

#include <algorithm>

namespace qpc {

const QString InterlocutorJanela::aviso_alteracoes =
    QStringLiteral("A calibração tem alterações não salvas: o registro não terá o arquivo .qpcx");

InterlocutorJanela::InterlocutorJanela(QWidget* dono, std::function<void(const QString&)> ao_gravar,
                                       bool alteracoes_nao_salvas, QStringList ja_aceitos)
    : InterlocutorDialogos(dono, std::move(ao_gravar)), alteracoes_nao_salvas_(alteracoes_nao_salvas),
      ja_aceitos_(std::move(ja_aceitos)), dono_(dono)
{
}

QStringList InterlocutorJanela::avisos_proprios()
{
    return alteracoes_nao_salvas_ ? QStringList{aviso_alteracoes} : QStringList{};
}

bool InterlocutorJanela::seguir_com_avisos(const QStringList& avisos)
{
    avisos_mostrados_ = avisos;
    // Leaves only the other warnings, ready to be passed as already accepted to a second emission.
    avisos_mostrados_.removeAll(aviso_alteracoes);
    // Emitting again after "Salvar e emitir": the same list is not asked
    // about twice; anything new is.
    const bool aceitos = std::all_of(avisos.begin(), avisos.end(),
                                     [this](const QString& a) { return ja_aceitos_.contains(a); });
    // An empty list also passes, as all_of is true for it.
    if (aceitos)
        return true;
    if (!avisos.contains(aviso_alteracoes))
        return InterlocutorDialogos::seguir_com_avisos(avisos);
    const int escolha = dialogos().caixa_botoes(
        TipoCaixa::aviso, dono_, QStringLiteral("Verificação do certificado"), texto_verificacao(avisos),
        {QStringLiteral("Salvar e emitir"), QStringLiteral("Emitir assim mesmo"),
         QStringLiteral("Cancelar")});
    // Saving returns false too: this emission stops, and salvar_pedido tells it from a cancel.
    salvar_pedido_ = escolha == 0;
    return escolha == 1;
}

} // namespace qpc
