#include "app/principal.h"
#include "core/chaves_registro.h"

#include "app/descarga_trabalho.h"
#include "certificate/gerar_certificado.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/dialogos.h"
#include "core/modelo_resultados.h"
#include "core/registro.h"
#include "core/relogio.h"
#include "instrument/linhas_resultado.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace qpc {

namespace {

const QList<FiltroArquivo> FILTRO_QPCX = {{QStringLiteral("Arquivo QPC80"), QStringLiteral("*.qpcx")}};

constexpr int intervalo_vigia_ms = 1000;

const QString TITULO_COMUNICACAO = QStringLiteral("Erro de Comunicação");

} // namespace

Principal::Principal(RegistroCalibracao& registro, ModeloResultados& resultados, ValorTexto& nome_arquivo,
                     MeiosInstrumento meios, QWidget* dono, QObject* pai)
    : QObject(pai), registro_(registro), resultados_(resultados), nome_arquivo_(nome_arquivo),
      meios_(std::move(meios)), dono_(dono), vigia_(new QTimer(this))
{
    // One-shot and re-armed at the end of each run, so a slow listing never
    // piles runs up; the connection dies with this controller.
    vigia_->setSingleShot(true);
    connect(vigia_, &QTimer::timeout, this, &Principal::verif_conexao);
    carregar_dados_iniciais();
}

// A download still running goes on alone; its worker finds nobody to answer
// and touches nothing of this session.
Principal::~Principal() = default;

void Principal::novo()
{
    if (ha_dados() &&
        dialogos().pergunta_sim_nao(dono_, QString(),
                                    QStringLiteral("Você deseja salvar esses dados de calibração?"))) {
        // Cancelling the save still clears, but a save that failed keeps the
        // work on screen: clearing then would lose what the user wanted kept.
        if (salvar_como() == ResultadoSalvar::falhou)
            return;
    }
    limpar_dados();
    carregar_dados_iniciais();
    nome_arquivo_.definir(QString());
}

void Principal::abrir(const QString& nome)
{
    QString caminho = nome;
    if (caminho.isEmpty()) {
        const auto escolhido =
            dialogos().abrir_arquivo(dono_, QStringLiteral("Abrir Calibração"), FILTRO_QPCX);
        if (!escolhido)
            return;
        caminho = *escolhido;
    }
    // The whole file is read and checked before anything changes, so a
    // missing or broken file never costs the work in progress.
    ConteudoCalibracao conteudo;
    try {
        conteudo = ler_arquivo_calibracao(caminho);
    } catch (const FalhaArquivoCalibracao& falha) {
        const bool conhecida = falha.tipo() == FalhaArquivoCalibracao::nao_encontrado ||
                               falha.tipo() == FalhaArquivoCalibracao::json_invalido;
        // A path from the command line was never seen in a chooser: name it.
        const QString texto = falha.tipo() == FalhaArquivoCalibracao::nao_encontrado
                                  ? falha.texto() + QStringLiteral(": ") + QDir::toNativeSeparators(caminho)
                                  : falha.texto();
        dialogos().erro(dono_, conhecida ? QString() : QStringLiteral("Erro ao abrir o arquivo"), texto);
        return;
    }
    limpar_registro();
    resultados_.substituir(QList<QStringList>(conteudo.linhas.begin(), conteudo.linhas.end()));
    for (const auto& [chave, valor] : conteudo.registro)
        registro_.definir(chave, valor);
    nome_arquivo_.definir(caminho);
}

void Principal::salvar()
{
    salvar_como();
}

Principal::ResultadoSalvar Principal::salvar_como()
{
    const auto escolhido = dialogos().salvar_arquivo(dono_, QStringLiteral("Salvar Calibração"), FILTRO_QPCX);
    if (!escolhido)
        return ResultadoSalvar::cancelado;
    const QString caminho = QDir::toNativeSeparators(QFileInfo(*escolhido).absoluteFilePath());
    try {
        gravar_atomico(caminho, gerar_arquivo_calibracao(registro_, resultados_.matriz()));
    } catch (const std::exception& e) {
        dialogos().erro(dono_, QStringLiteral("Erro ao salvar as configurações"),
                        QString::fromUtf8(e.what()));
        return ResultadoSalvar::falhou;
    }
    nome_arquivo_.definir(caminho);
    return ResultadoSalvar::salvo;
}

bool Principal::ha_dados() const
{
    for (const QString& chave : RegistroCalibracao::chaves())
        if (chave != chave_registro::data_calibracao && chave != chave_registro::data_emissao &&
            !registro_.valor(chave).isEmpty())
            return true;
    return resultados_.numero_linhas() > 0;
}

void Principal::limpar_dados()
{
    limpar_registro();
    resultados_.limpar();
}

void Principal::limpar_registro()
{
    for (const QString& chave : RegistroCalibracao::chaves())
        registro_.definir(chave, QString());
}

void Principal::carregar_dados_iniciais()
{
    const QString hoje = formatar_data(relogio().hoje());
    registro_.definir(chave_registro::data_calibracao, hoje);
    registro_.definir(chave_registro::data_emissao, hoje);
}

void Principal::emitir_certificados()
{
    const DadosTabela tabela{resultados_.colunas(), resultados_.matriz()};
    Gerar_certificado emissao(
        registro_, tabela, dono_, [this](const QString& caminho) { emit certificado_gravado(caminho); },
        local_instalado());
    if (emissao.confirmar(&erro_esperado))
        emissao.emitir();
}

void Principal::verif_conexao()
{
    porta_ = porta_calibrador(meios_.portas->listar());
    emit conexao_verificada(porta_.has_value(), porta_.value_or(QString()));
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
    emit descarga_iniciada();
    TrabalhoDescarga::iniciar(*alvo, meios_.criar_link, this,
                              {[this](const QString& texto) { erro_comunicacao(texto); },
                               [this] { return perguntar_repeticao(); },
                               [this](std::optional<DadosQPC80> r) { concluir_descarga(std::move(r)); }});
}

std::optional<AlvoDescarga> Principal::alvo_descarga()
{
    if (!porta_) {
        dialogos().erro(dono_, TITULO_COMUNICACAO, TEXTO_SEM_INSTRUMENTO);
        return std::nullopt;
    }
    return AlvoDescarga{*porta_, registro_.valor(chave_registro::mem_selecionada)};
}

void Principal::erro_comunicacao(const QString& texto)
{
    emit caixa_na_descarga(true);
    dialogos().erro(dono_, TITULO_COMUNICACAO, texto);
    emit caixa_na_descarga(false);
}

std::optional<AlvoDescarga> Principal::perguntar_repeticao()
{
    emit caixa_na_descarga(true);
    const bool repetir =
        dialogos().pergunta_sim_nao_cancelar(
            dono_, QString(), QStringLiteral("Erro de checksum\nTentar novamente?")) == Resposta::sim;
    emit caixa_na_descarga(false);
    if (!repetir)
        return std::nullopt;
    // A whole new download: the port and the memory as they are now.
    return alvo_descarga();
}

void Principal::concluir_descarga(std::optional<DadosQPC80> resultado)
{
    em_descarga_ = false;
    emit descarga_encerrada();
    if (resultado)
        aplicar_descarga(*resultado);
}

void Principal::aplicar_descarga(const DadosQPC80& dados)
{
    for (const auto& [chave, valor] : dados.valores_registro())
        registro_.definir(chave, valor);
    const std::vector<QStringList> linhas = linhas_resultado(dados.pontos(QStringLiteral("pontos_padrao")),
                                                             dados.pontos(QStringLiteral("pontos_teste")));
    resultados_.substituir(QList<QStringList>(linhas.begin(), linhas.end()));
}

} // namespace qpc
