#include "app/principal.h"

#include "app/interlocutor_janela.h"
#include "core/campos_ficha.h"

#include "app/descarga_trabalho.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "core/relogio.h"
#include "emission/interlocutor_dialogos.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>

#include <memory>

namespace qpc {

namespace {

const QList<FiltroArquivo> FILTRO_QPCX = {{QStringLiteral("Arquivo QPC80"), QStringLiteral("*.qpcx")}};

constexpr int intervalo_vigia_ms = 1000;
constexpr int espera_listagem_ao_fechar_ms = 3000;

const QString TITULO_COMUNICACAO = QStringLiteral("Erro de Comunicação");

} // namespace

Principal::Principal(FichaCalibracao& ficha, ModeloResultados& resultados, ValorTexto& nome_arquivo,
                     MeiosInstrumento meios, QWidget* dono, QObject* pai)
    : QObject(pai), ficha_(ficha), resultados_(resultados), nome_arquivo_(nome_arquivo),
      meios_(std::move(meios)), dono_(dono), vigia_(new QTimer(this)), orcamento_(ficha, resultados),
      conformidade_(ficha, resultados, orcamento_)
{
    // One-shot and re-armed at the end of each run, so a slow listing never
    // piles runs up; the connection dies with this controller.
    vigia_->setSingleShot(true);
    connect(vigia_, &QTimer::timeout, this, &Principal::verif_conexao);
    acompanhar_alteracoes();
    const QScopedValueRollback<bool> carga(carregando_, true);
    carregar_dados_iniciais();
}

// A download still running goes on alone; its worker finds nobody to answer
// and touches nothing of this session. A listing still running is waited
// for a moment, so the program does not end under it; one that hangs is left
// to end alone, its result going nowhere.
Principal::~Principal()
{
    if (listagem_)
        listagem_->wait(QDeadlineTimer(espera_listagem_ao_fechar_ms));
}

void Principal::novo()
{
    if (!confirmar_descarte())
        return;
    {
        const QScopedValueRollback<bool> carga(carregando_, true);
        limpar_dados();
        carregar_dados_iniciais();
        nome_arquivo_.definir(QString());
    }
    definir_alterado(false);
}

bool Principal::confirmar_descarte()
{
    if (!alterado_)
        return true;
    switch (dialogos().pergunta_sim_nao_cancelar(
        dono_, QString(), QStringLiteral("Você deseja salvar esses dados de calibração?"))) {
    case Resposta::sim:
        // A save that was cancelled or failed keeps the work on screen.
        return salvar_como() == ResultadoSalvar::salvo;
    case Resposta::nao:
        return true;
    default:
        return false;
    }
}

void Principal::acompanhar_alteracoes()
{
    // The memory picked in the download menu is the download's command, not
    // work: a download that brings nothing leaves nothing to save, and one
    // that succeeds changes the record and the table anyway.
    for (const QString& chave : FichaCalibracao::chaves_campos())
        if (chave != chave_ficha::mem_selecionada)
            connect(&ficha_.campo(chave), &ValorTexto::alterado, this, &Principal::marcar_alterado);
    connect(&resultados_, &ModeloResultados::reiniciado, this, &Principal::marcar_alterado);
    connect(&orcamento_, &OrcamentoSessao::alterado, this, &Principal::marcar_alterado);
    connect(&conformidade_, &ConformidadeSessao::alterado, this, &Principal::marcar_alterado);
    connect(&resultados_, &ModeloResultados::inseridas, this, &Principal::marcar_alterado);
    connect(&resultados_, &ModeloResultados::removidas, this, &Principal::marcar_alterado);
    connect(&resultados_, &ModeloResultados::texto_alterado, this, &Principal::marcar_alterado);
}

void Principal::marcar_alterado()
{
    if (!carregando_)
        definir_alterado(true);
}

void Principal::definir_alterado(bool alterado)
{
    if (alterado_ == alterado)
        return;
    alterado_ = alterado;
    emit alteracao_mudou(alterado_);
}

void Principal::lembrar_arquivo(const QString& caminho)
{
    recentes_.registrar(caminho);
    emit recentes_alterados();
}

void Principal::abrir_recente(const QString& caminho)
{
    if (!QFileInfo::exists(caminho)) {
        recentes_.remover(caminho);
        emit recentes_alterados();
        dialogos().aviso(dono_, QStringLiteral("Arquivo não encontrado"),
                         QStringLiteral("O arquivo %1 não existe mais e saiu da lista de arquivos recentes.")
                             .arg(caminho));
        return;
    }
    abrir(caminho);
}

void Principal::abrir(const QString& nome)
{
    if (!confirmar_descarte())
        return;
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
    {
        const QScopedValueRollback<bool> carga(carregando_, true);
        limpar_ficha();
        resultados_.substituir(QList<QStringList>(conteudo.linhas.begin(), conteudo.linhas.end()));
        for (const auto& [chave, valor] : conteudo.ficha)
            ficha_.definir(chave, valor);
        orcamento_.definir(std::move(conteudo.objetos.orcamento));
        conformidade_.definir(std::move(conteudo.objetos.conformidade));
        nome_arquivo_.definir(caminho);
    }
    definir_alterado(false);
    lembrar_arquivo(caminho);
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
        gravar_atomico(caminho, gerar_arquivo_calibracao(ficha_, resultados_.matriz(), objetos_calibracao()));
    } catch (const std::exception& e) {
        dialogos().erro(dono_, QStringLiteral("Erro ao salvar as configurações"),
                        QString::fromUtf8(e.what()));
        return ResultadoSalvar::falhou;
    }
    nome_arquivo_.definir(caminho);
    definir_alterado(false);
    lembrar_arquivo(caminho);
    return ResultadoSalvar::salvo;
}

ObjetosCalibracao Principal::objetos_calibracao() const
{
    ObjetosCalibracao objetos;
    objetos.orcamento = orcamento_.orcamento();
    objetos.conformidade = conformidade_.configuracao();
    return objetos;
}

bool Principal::ha_dados() const
{
    // The dates that start as today are not the user's data.
    for (const CampoFicha& c : campos_ficha)
        if (!c.hoje_no_inicio && !ficha_.valor(c.chave).isEmpty())
            return true;
    return resultados_.numero_linhas() > 0 || orcamento_.em_vigor() ||
           conformidade_.configuracao().has_value();
}

void Principal::limpar_dados()
{
    limpar_ficha();
    resultados_.limpar();
    orcamento_.definir({});
    conformidade_.definir(std::nullopt);
}

void Principal::limpar_ficha()
{
    for (const QString& chave : FichaCalibracao::chaves_campos())
        ficha_.definir(chave, QString());
}

void Principal::carregar_dados_iniciais()
{
    const QString hoje = formatar_data(relogio().hoje());
    for (const CampoFicha& c : campos_ficha)
        if (c.hoje_no_inicio)
            ficha_.definir(c.chave, hoje);
}

void Principal::emitir_certificados()
{
    const auto ao_gravar = [this](const QString& caminho) { emit certificado_gravado(caminho); };
    // A saved calibration edited since: its certificate would be registered
    // without the file, so the checks say it and offer to save first.
    InterlocutorJanela interlocutor(dono_, ao_gravar, alterado_ && !nome_arquivo_.texto().isEmpty());
    emitir_com(interlocutor);
    if (!interlocutor.salvar_pedido())
        return;
    // Saved as Save saves; a save cancelled or failed emits nothing.
    if (salvar_como() != ResultadoSalvar::salvo)
        return;
    InterlocutorJanela depois(dono_, ao_gravar, false, interlocutor.avisos_mostrados());
    emitir_com(depois);
}

void Principal::emitir_com(InterlocutorEmissao& interlocutor)
{
    // Only a file that holds what the certificate shows is tied to it: work
    // changed since its save would reopen as another calibration.
    const QString calibracao = alterado_ ? QString() : nome_arquivo_.texto();
    ServicoEmissao(local_instalado(), interlocutor, dono_)
        .emitir(ficha_, {resultados_.matriz()}, calibracao, nullptr, objetos_calibracao());
}

void Principal::verif_conexao()
{
    if (listagem_) {
        outra_listagem_ = true;
        return;
    }
    vigia_->stop();
    // The thread owns what it reads: the listing, shared, and its result,
    // read here once the thread has finished.
    auto resultado = std::make_shared<std::vector<PortaListada>>();
    listagem_ = QThread::create([portas = meios_.portas, resultado] { *resultado = portas->listar(); });
    QThread* const listagem = listagem_;
    // Queued before the deletion below, so the thread object still exists;
    // gone with this controller, so a late result touches nothing.
    connect(listagem, &QThread::finished, this, [this, listagem, resultado] {
        if (listagem_ == listagem) {
            listagem_ = nullptr;
            receber_portas(*resultado);
        }
    });
    connect(listagem, &QThread::finished, listagem, &QObject::deleteLater);
    listagem->start();
}

void Principal::receber_portas(const std::vector<PortaListada>& portas)
{
    // A listing asked for meanwhile starts first, so whoever waits for the
    // end of the listings sees this result only once it is the latest.
    if (outra_listagem_) {
        outra_listagem_ = false;
        verif_conexao();
    } else {
        vigia_->start(intervalo_vigia_ms);
    }
    porta_ = meios_.driver->porta(portas);
    emit conexao_verificada(porta_.has_value(), porta_.value_or(QString()));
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
    TrabalhoDescarga::iniciar(
        *alvo, meios_.driver, meios_.criar_link, this,
        {[this](const QString& texto) { erro_comunicacao(texto); }, [this] { return perguntar_repeticao(); },
         [this](std::optional<DescargaMemoria> r) { concluir_descarga(std::move(r)); }});
}

std::optional<AlvoDescarga> Principal::alvo_descarga()
{
    if (!porta_) {
        dialogos().erro(dono_, TITULO_COMUNICACAO, TEXTO_SEM_INSTRUMENTO);
        return std::nullopt;
    }
    return AlvoDescarga{*porta_, ficha_.valor(chave_ficha::mem_selecionada)};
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

void Principal::concluir_descarga(std::optional<DescargaMemoria> resultado)
{
    em_descarga_ = false;
    emit descarga_encerrada();
    if (resultado)
        aplicar_descarga(*resultado);
}

void Principal::aplicar_descarga(const DescargaMemoria& descarga)
{
    for (const auto& [chave, valor] : descarga.valores)
        ficha_.definir(chave, valor);
    resultados_.substituir(QList<QStringList>(descarga.linhas.begin(), descarga.linhas.end()));
    if (orcamento_.em_vigor())
        orcamento_.aplicar();
}

} // namespace qpc
