#include "app/principal.h"

#include "core/registro.h"
#include "core/relogio.h"
#include "widgets/glifos.h"
#include "widgets/powertable.h"
#include "widgets/util_ux.h"

#include <QLabel>
#include <QToolButton>

namespace qpc {

Principal::Principal(QWidget& root, const DefinicaoTema& tema, RegistroCalibracao& tk_vars, QLabel& lbl_sts,
                     QToolButton& btn_res, PowerTable& tb, ValorTexto& var_nome_arq, QObject* pai)
    : QObject(pai), root_(root), tema_(tema), tk_vars_(tk_vars), lbl_sts_(lbl_sts), btn_res_(btn_res),
      tb_(tb), var_nome_arq_(var_nome_arq)
{
    verif_conexao();
    carregar_dados_iniciais();
}

void Principal::novo() {}

void Principal::abrir(const QString& nome)
{
    (void)nome;
}

void Principal::salvar() {}

bool Principal::ha_dados() const
{
    for (const QString& chave : RegistroCalibracao::chaves())
        if (chave != QLatin1String("data_calibracao") && chave != QLatin1String("data_emissao") &&
            !tk_vars_.valor(chave).isEmpty())
            return true;
    return tb_.numero_linhas() > 0;
}

void Principal::limpar_dados()
{
    for (const QString& chave : RegistroCalibracao::chaves())
        tk_vars_.definir(chave, QString());
    tb_.apagar_todas_linhas();
}

void Principal::carregar_dados_iniciais()
{
    const QString hoje = formatar_data(relogio().hoje());
    tk_vars_.definir(QStringLiteral("data_calibracao"), hoje);
    tk_vars_.definir(QStringLiteral("data_emissao"), hoje);
}

void Principal::emitir_certificados() {}

void Principal::verif_conexao()
{
    // No port listing yet: the program never claims a calibrator it has not seen.
    btn_res_.setEnabled(false);
    lbl_sts_.setText(glifo(0xE21A) + QStringLiteral(" Desconectado"));
    definir_cores(&lbl_sts_, tema_.cor(QStringLiteral("danger")), tema_.cor(QStringLiteral("secondary")));
}

void Principal::iniciar_comunicacao() {}

} // namespace qpc
