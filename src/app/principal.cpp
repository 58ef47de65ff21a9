#include "app/principal.h"

#include "app/descarga_trabalho.h"
#include "certificate/gerar_certificado.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/dialogos.h"
#include "core/registro.h"
#include "core/relogio.h"
#include "instrument/linhas_resultado.h"
#include "registry/registro_emissao.h"
#include "widgets/glifos.h"
#include "widgets/powertable.h"
#include "widgets/toast.h"
#include "widgets/util_ux.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace qpc {

namespace {

const QList<FiltroArquivo> FILTRO_QPCX = {{QStringLiteral("Arquivo QPC80"), QStringLiteral("*.qpcx")}};

constexpr int intervalo_vigia_ms = 1000;

const QString TITULO_COMUNICACAO = QStringLiteral("Erro de Comunicação");

// The wait cursor covers the window while the exchange runs, but not a box
// the user has to read and answer meanwhile.
class PausaCursor {
public:
    PausaCursor() { QGuiApplication::restoreOverrideCursor(); }
    ~PausaCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    PausaCursor(const PausaCursor&) = delete;
    PausaCursor& operator=(const PausaCursor&) = delete;
};

} // namespace

Principal::Principal(QWidget& root, const DefinicaoTema& tema, RegistroCalibracao& tk_vars, QLabel& lbl_sts,
                     QToolButton& btn_res, PowerTable& tb, ValorTexto& var_nome_arq, MeiosInstrumento meios,
                     QObject* pai)
    : QObject(pai), root_(root), tema_(tema), tk_vars_(tk_vars), lbl_sts_(lbl_sts), btn_res_(btn_res),
      tb_(tb), var_nome_arq_(var_nome_arq), meios_(std::move(meios)), vigia_(new QTimer(&lbl_sts))
{
    // One-shot and re-armed at the end of each run, so a slow listing never
    // piles runs up; the connection dies with this controller.
    vigia_->setSingleShot(true);
    connect(vigia_, &QTimer::timeout, this, &Principal::verif_conexao);
    verif_conexao();
    carregar_dados_iniciais();
}

Principal::~Principal()
{
    // A download still running goes on alone; its worker finds nobody to
    // answer and touches nothing of this window.
    if (em_descarga_)
        QGuiApplication::restoreOverrideCursor();
}

void Principal::novo()
{
    if (ha_dados() &&
        dialogos().pergunta_sim_nao(&root_, QString(),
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
        const auto escolhido =
            dialogos().abrir_arquivo(&root_, QStringLiteral("Abrir Calibração"), FILTRO_QPCX);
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
        dialogos().erro(&root_, conhecida ? QString() : QStringLiteral("Erro ao abrir o arquivo"),
                        falha.texto());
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
    const auto escolhido =
        dialogos().salvar_arquivo(&root_, QStringLiteral("Salvar Calibração"), FILTRO_QPCX);
    if (!escolhido)
        return ResultadoSalvar::cancelado;
    const QString caminho = QDir::toNativeSeparators(QFileInfo(*escolhido).absoluteFilePath());
    try {
        gravar_atomico(caminho, gerar_arquivo_calibracao(tk_vars_, tb_.get_matrix()));
    } catch (const std::exception& e) {
        dialogos().erro(&root_, QStringLiteral("Erro ao salvar as configurações"),
                        QString::fromUtf8(e.what()));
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

void Principal::emitir_certificados()
{
    const DadosTabela tabela{tb_.colunas(), tb_.get_matrix()};
    // The register sees only a complete PDF: its row is written after the
    // file, and a number issued before is confirmed first.
    const RegistroEmissao registro(local_instalado(), &root_);
    Gerar_certificado composer(
        tk_vars_, tabela, &root_,
        [this, &registro](const QString& caminho) {
            registro.registrar(tk_vars_, caminho, var_nome_arq_.texto());
            avisar_certificado(caminho);
        },
        local_instalado());
    if (registro.confirmar_numero(tk_vars_.valor(QStringLiteral("n_certificado"))))
        composer.PDF();
}

void Principal::avisar_certificado(const QString& caminho)
{
    OpcoesToast opcoes;
    opcoes.title = QStringLiteral("Certificado salvo em: ") + caminho;
    opcoes.message = QStringLiteral("Clique aqui para abrir");
    opcoes.icon = QString(QChar(0xE10B));
    opcoes.duration = 6000;
    opcoes.style = QStringLiteral("success");
    // Whether the system could open it is not looked at: the toast fades as usual.
    opcoes.on_click = [caminho] { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
    ToastNotification::exibir(std::move(opcoes));
}

void Principal::verif_conexao()
{
    port_ = porta_calibrador(meios_.portas->listar());
    // Also during a download: a pick then only records its memory.
    btn_res_.setEnabled(port_.has_value());
    lbl_sts_.setText(glifo(0xE21A) +
                     (port_ ? QStringLiteral(" Conectado") : QStringLiteral(" Desconectado")));
    definir_cores(&lbl_sts_, tema_.cor(port_ ? QStringLiteral("success") : QStringLiteral("danger")),
                  tema_.cor(QStringLiteral("secondary")));
    vigia_->start(intervalo_vigia_ms);
}

void Principal::iniciar_comunicacao()
{
    // Two downloads must never share the port.
    if (em_descarga_)
        return;
    const std::optional<AlvoDescarga> alvo = alvo_descarga();
    if (!alvo)
        return;
    em_descarga_ = true;
    disable_all_widgets(&root_);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TrabalhoDescarga::iniciar(*alvo, meios_.criar_link, this,
                              {[this](const QString& texto) { erro_comunicacao(texto); },
                               [this] { return perguntar_repeticao(); },
                               [this](std::optional<DadosQPC80> r) { concluir_descarga(std::move(r)); }});
}

std::optional<AlvoDescarga> Principal::alvo_descarga()
{
    if (!port_) {
        dialogos().erro(&root_, TITULO_COMUNICACAO, TEXTO_SEM_INSTRUMENTO);
        return std::nullopt;
    }
    return AlvoDescarga{*port_, tk_vars_.valor(QStringLiteral("mem_selecionada"))};
}

void Principal::erro_comunicacao(const QString& texto)
{
    const PausaCursor pausa;
    dialogos().erro(&root_, TITULO_COMUNICACAO, texto);
}

std::optional<AlvoDescarga> Principal::perguntar_repeticao()
{
    const PausaCursor pausa;
    if (dialogos().pergunta_sim_nao_cancelar(
            &root_, QString(), QStringLiteral("Erro de checksum\nTentar novamente?")) != Resposta::sim)
        return std::nullopt;
    // A whole new download: the port and the memory as they are now.
    return alvo_descarga();
}

void Principal::concluir_descarga(std::optional<DadosQPC80> resultado)
{
    QGuiApplication::restoreOverrideCursor();
    enable_all_widgets(&root_);
    em_descarga_ = false;
    if (resultado)
        aplicar_descarga(*resultado);
}

void Principal::aplicar_descarga(const DadosQPC80& dados)
{
    for (const auto& [chave, valor] : dados.valores_registro())
        tk_vars_.definir(chave, valor);
    tb_.apagar_todas_linhas();
    for (const QStringList& linha : linhas_resultado(dados.pontos(QStringLiteral("pontos_padrao")),
                                                     dados.pontos(QStringLiteral("pontos_teste"))))
        tb_.adicionar_linha(linha);
}

} // namespace qpc
