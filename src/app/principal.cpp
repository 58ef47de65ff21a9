#include "app/principal.h"

#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/dialogos.h"
#include "core/registro.h"
#include "core/relogio.h"
#include "widgets/glifos.h"
#include "widgets/powertable.h"
#include "widgets/util_ux.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

namespace qpc {

namespace {

const QList<FiltroArquivo> FILTRO_QPCX = {{QStringLiteral("Arquivo QPC80"), QStringLiteral("*.qpcx")}};

}  // namespace

Principal::Principal(QWidget& root, const DefinicaoTema& tema, RegistroCalibracao& tk_vars, QLabel& lbl_sts,
                     QToolButton& btn_res, PowerTable& tb, ValorTexto& var_nome_arq, QObject* pai)
    : QObject(pai), root_(root), tema_(tema), tk_vars_(tk_vars), lbl_sts_(lbl_sts), btn_res_(btn_res),
      tb_(tb), var_nome_arq_(var_nome_arq)
{
    verif_conexao();
    carregar_dados_iniciais();
}

void Principal::novo()
{
    if (ha_dados() && dialogos().pergunta_sim_nao(&root_, QString(),
                                                 QStringLiteral("Você deseja salvar esses dados de calibração?"))) {
        // Cancelling the save still clears, but a save that failed keeps the
        // work on screen: clearing then would lose what the user wanted kept.
        if (salvar_como() == ResultadoSalvar::falhou)
            return;
    }
    limpar_dados();
    carregar_dados_iniciais();
    var_nome_arq_.definir(QString());
}

void Principal::abrir(const QString& nome)
{
    QString caminho = nome;
    if (caminho.isEmpty()) {
        const auto escolhido = dialogos().abrir_arquivo(&root_, QStringLiteral("Abrir Calibração"), FILTRO_QPCX);
        if (!escolhido)
            return;
        caminho = *escolhido;
    }
    // The whole file is read and checked before anything on screen changes,
    // so a missing or broken file never costs the work in progress.
    ConteudoCalibracao conteudo;
    try {
        conteudo = ler_arquivo_calibracao(caminho);
    } catch (const FalhaArquivoCalibracao& falha) {
        const bool conhecida = falha.tipo() == FalhaArquivoCalibracao::nao_encontrado ||
                               falha.tipo() == FalhaArquivoCalibracao::json_invalido;
        dialogos().erro(&root_, conhecida ? QString() : QStringLiteral("Erro ao abrir o arquivo"), falha.texto());
        return;
    }
    limpar_dados();
    for (const QStringList& linha : conteudo.tb)
        tb_.adicionar_linha(linha);
    for (const auto& [chave, valor] : conteudo.tk_vars)
        tk_vars_.definir(chave, valor);
    var_nome_arq_.definir(caminho);
}

void Principal::salvar()
{
    salvar_como();
}

Principal::ResultadoSalvar Principal::salvar_como()
{
    const auto escolhido = dialogos().salvar_arquivo(&root_, QStringLiteral("Salvar Calibração"), FILTRO_QPCX);
    if (!escolhido)
        return ResultadoSalvar::cancelado;
    const QString caminho = QDir::toNativeSeparators(QFileInfo(*escolhido).absoluteFilePath());
    try {
        gravar_atomico(caminho, gerar_arquivo_calibracao(tk_vars_, tb_.get_matrix()));
    } catch (const std::exception& e) {
        dialogos().erro(&root_, QStringLiteral("Erro ao salvar as configurações"), QString::fromUtf8(e.what()));
        return ResultadoSalvar::falhou;
    }
    var_nome_arq_.definir(caminho);
    return ResultadoSalvar::salvo;
}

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
