#pragma once

#include "app/descarga_meios.h"

#include <QObject>
#include <QString>

#include <optional>

class QLabel;
class QTimer;
class QToolButton;
class QWidget;

namespace qpc {

struct DefinicaoTema;
class DadosQPC80;
class PowerTable;
class RegistroCalibracao;
class ValorTexto;

// The calibration controller: what the toolbar, the shortcuts and the
// download ask for. It keeps references to what the main window owns, and
// reaches the calibrator through `meios`.
class Principal : public QObject {
    Q_OBJECT
public:
    Principal(QWidget& root, const DefinicaoTema& tema, RegistroCalibracao& tk_vars, QLabel& lbl_sts,
              QToolButton& btn_res, PowerTable& tb, ValorTexto& var_nome_arq, MeiosInstrumento meios,
              QObject* pai = nullptr);
    ~Principal() override;

    void novo();
    void abrir(const QString& nome = {});
    void salvar();
    bool ha_dados() const;
    void limpar_dados();
    void carregar_dados_iniciais();
    void emitir_certificados();
    void verif_conexao();
    void iniciar_comunicacao();

    // The calibrator's port as the latest port watch saw it.
    const std::optional<QString>& port() const { return port_; }
    // From a download's start until its widgets are enabled again.
    bool em_descarga() const { return em_descarga_; }

    // The toast after a certificate is written; its click opens the PDF.
    static void avisar_certificado(const QString& caminho);

private:
    enum class ResultadoSalvar { salvo, cancelado, falhou };
    ResultadoSalvar salvar_como();

    // The port and memory for a download, or none after the box that says
    // there is no calibrator.
    std::optional<AlvoDescarga> alvo_descarga();
    void erro_comunicacao(const QString& texto);
    std::optional<AlvoDescarga> perguntar_repeticao();
    void concluir_descarga(std::optional<DadosQPC80> resultado);
    void aplicar_descarga(const DadosQPC80& dados);

    QWidget& root_;
    const DefinicaoTema& tema_;
    RegistroCalibracao& tk_vars_;
    QLabel& lbl_sts_;
    QToolButton& btn_res_;
    PowerTable& tb_;
    ValorTexto& var_nome_arq_;
    const MeiosInstrumento meios_;
    QTimer* vigia_; // the port watch's, owned by the status label
    std::optional<QString> port_;
    bool em_descarga_ = false;
};

} // namespace qpc
