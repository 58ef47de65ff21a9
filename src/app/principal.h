#pragma once

#include "app/descarga_meios.h"

#include <QObject>
#include <QString>

#include <optional>

class QTimer;
class QWidget;

namespace qpc {

class DadosQPC80;
class ModeloResultados;
class RegistroCalibracao;
class ValorTexto;

// The calibration session's controller: New, Open, Save, Emit, the port
// watch and the download. It works on the record, the results, the file name
// and the instrument means it is given, asks through the dialog seam (its
// boxes owned by `dono`) and tells the window what happened by its signals;
// it touches no widget.
class Principal : public QObject {
    Q_OBJECT
public:
    Principal(RegistroCalibracao& registro, ModeloResultados& resultados, ValorTexto& nome_arquivo,
              MeiosInstrumento meios, QWidget* dono = nullptr, QObject* pai = nullptr);
    ~Principal() override;

    void novo();
    void abrir(const QString& nome = {});
    void salvar();
    bool ha_dados() const;
    void limpar_dados();
    void carregar_dados_iniciais();
    void emitir_certificados();
    // Lists the ports now and again every second; the first call starts the
    // watch.
    void verif_conexao();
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

private:
    enum class ResultadoSalvar { salvo, cancelado, falhou };
    ResultadoSalvar salvar_como();
    void limpar_registro();

    // The port and memory for a download, or none after the box that says
    // there is no calibrator.
    std::optional<AlvoDescarga> alvo_descarga();
    void erro_comunicacao(const QString& texto);
    std::optional<AlvoDescarga> perguntar_repeticao();
    void concluir_descarga(std::optional<DadosQPC80> resultado);
    void aplicar_descarga(const DadosQPC80& dados);

    RegistroCalibracao& registro_;
    ModeloResultados& resultados_;
    ValorTexto& nome_arquivo_;
    const MeiosInstrumento meios_;
    QWidget* dono_;
    QTimer* vigia_;
    std::optional<QString> porta_;
    bool em_descarga_ = false;
};

} // namespace qpc
