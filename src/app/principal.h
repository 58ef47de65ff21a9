#pragma once

#include "app/descarga_meios.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos_recentes.h"
#include "core/conformidade_sessao.h"
#include "core/orcamento_sessao.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QThread;
class QTimer;
class QWidget;

namespace qpc {

struct DescargaMemoria;
class ModeloResultados;
class FichaCalibracao;
class ValorTexto;
class InterlocutorEmissao;

// The calibration session's controller: New, Open, Save, Emit, the port
// watch and the download. It works on the record, the results, the file name
// and the instrument means it is given, asks through the dialog seam (its
// boxes owned by `dono`) and tells the window what happened by its signals;
// it touches no widget.
class Principal : public QObject {
    Q_OBJECT
public:
    Principal(FichaCalibracao& ficha, ModeloResultados& resultados, ValorTexto& nome_arquivo,
              MeiosInstrumento meios, QWidget* dono = nullptr, QObject* pai = nullptr);
    ~Principal() override;

    // New and Open first ask about unsaved work (confirmar_descarte).
    void novo();
    void abrir(const QString& nome = {});
    void salvar();
    // Opens one of arquivos_recentes(); one that is gone leaves the list with
    // a message.
    void abrir_recente(const QString& caminho);
    QStringList arquivos_recentes() const { return recentes_.lista(); }

    // The calibration's uncertainty budget: opened and saved with the file,
    // cleared by New; a download with a budget in force fills the
    // Incerteza of the rows it computes.
    OrcamentoSessao& orcamento() { return orcamento_; }
    const OrcamentoSessao& orcamento() const { return orcamento_; }
    ConformidadeSessao& conformidade() { return conformidade_; }
    const ConformidadeSessao& conformidade() const { return conformidade_; }

    // Whether the record or the results changed since the last New, Open or
    // Save (a download, an edit, a client copied in, rows added or deleted).
    bool alterado() const { return alterado_; }
    // Before the work on screen goes (New, Open, closing the window): with
    // unsaved changes, asks whether to save them. True when the work may go:
    // nothing changed, the user said no, or it was saved; false when the user
    // cancelled, or the save was cancelled or failed.
    bool confirmar_descarte();
    bool ha_dados() const;
    void limpar_dados();
    void carregar_dados_iniciais();
    void emitir_certificados();
    // Lists the ports on a thread of its own and hands the result to this
    // object's thread; the next run starts a second after each result, so a
    // slow listing never piles runs up. The first call starts the watch. A
    // call while a listing runs asks for one more right after it, so the
    // result that follows the call comes from a listing begun after it.
    void verif_conexao();
    // From a listing's start until its result has been told.
    bool listando_portas() const { return listagem_ != nullptr; }
    void iniciar_comunicacao();

    // The calibrator's port as the latest port watch saw it.
    const std::optional<QString>& porta() const { return porta_; }
    // From a download's start until its end has been told.
    bool em_descarga() const { return em_descarga_; }

signals:
    // After every run of the watch; `porta` is empty when not connected.
    void conexao_verificada(bool conectado, const QString& porta);
    void descarga_iniciada();
    void descarga_encerrada();
    // A box of the download opens (true) or closes (false) meanwhile.
    void caixa_na_descarga(bool aberta);
    void certificado_gravado(const QString& caminho);
    void alteracao_mudou(bool alterado);
    void recentes_alterados();

private:
    enum class ResultadoSalvar { salvo, cancelado, falhou };
    ResultadoSalvar salvar_como();
    // What the file and the certificate take beside the record and the table.
    ObjetosCalibracao objetos_calibracao() const;
    void emitir_com(InterlocutorEmissao& interlocutor);
    void limpar_ficha();
    void acompanhar_alteracoes();
    void marcar_alterado();
    void definir_alterado(bool alterado);
    void lembrar_arquivo(const QString& caminho);

    // The port and memory for a download, or none after the box that says
    // there is no calibrator.
    std::optional<AlvoDescarga> alvo_descarga();
    void erro_comunicacao(const QString& texto);
    std::optional<AlvoDescarga> perguntar_repeticao();
    void concluir_descarga(std::optional<DescargaMemoria> resultado);
    void receber_portas(const std::vector<PortaListada>& portas);
    void aplicar_descarga(const DescargaMemoria& descarga);

    FichaCalibracao& ficha_;
    ModeloResultados& resultados_;
    ValorTexto& nome_arquivo_;
    const MeiosInstrumento meios_;
    QWidget* dono_;
    QTimer* vigia_;
    QThread* listagem_ = nullptr; // the listing running now, if any
    bool outra_listagem_ = false;
    std::optional<QString> porta_;
    bool em_descarga_ = false;
    bool alterado_ = false;
    // While New or Open replace the work: a load is not a change.
    bool carregando_ = false;
    ArquivosRecentes recentes_;
    OrcamentoSessao orcamento_;
    ConformidadeSessao conformidade_;
};

} // namespace qpc
