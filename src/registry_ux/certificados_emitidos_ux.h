#pragma once

#include "core/arquivos.h"
#include "registry/certificado_emitido.h"
#include "registry/registro_certificados.h"
#include "widgets/abrir_arquivo.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace qpc {

class ModeloCertificados;

// The history of emitted certificates, in the client dialog's style: the
// register's rows, a search over number, client and serial number, and for
// the chosen row its PDF, its calibration file and the check that the PDF
// is still as written. It builds itself inside the top-level window it is
// given, owns that window and destroys it when it closes.
class CertificadosEmitidos_ux : public QObject {
    Q_OBJECT
public:
    using AbrirCalibracao = std::function<void(const QString& caminho)>;
    using AbrirUrl = qpc::AbrirUrl;

    // `abrir_calibracao` opens a .qpcx in the main window (the controller's
    // Open); `abrir_url` hands a file to its associated program.
    CertificadosEmitidos_ux(QWidget* janela, AbrirCalibracao abrir_calibracao, AbrirUrl abrir_url,
                            const QString& pasta = local_instalado());

    QWidget* janela() const { return janela_; }

    // All rows again.
    void listar();
    // The rows whose number, client or serial number contain the typed text;
    // all of them when nothing matches (after saying so).
    void procurar();
    void abrir_pdf();
    void abrir_calibracao();
    void verificar_integridade();

    QLineEdit* ent_procurar = nullptr;
    QTreeView* lista = nullptr;
    ModeloCertificados* certificados = nullptr;
    QPushButton* btn_procurar = nullptr;
    QPushButton* btn_abrir_pdf = nullptr;
    QPushButton* btn_abrir_calibracao = nullptr;
    QPushButton* btn_integridade = nullptr;
    QPushButton* btn_fechar = nullptr;

private:
    void ux();
    void ux_lista(QVBoxLayout* area);
    // The chosen row, or none after the box that asks for one.
    std::optional<CertificadoEmitido> escolhido() const;

    QWidget* janela_;
    AbrirCalibracao abrir_calibracao_;
    AbrirUrl abrir_url_;
    RegistroCertificados banco_;
};

// Opens the history over the main window as a new modal top-level window.
CertificadosEmitidos_ux*
abrir_certificados_emitidos(QWidget* janela_principal,
                            CertificadosEmitidos_ux::AbrirCalibracao abrir_calibracao,
                            CertificadosEmitidos_ux::AbrirUrl abrir_url);

} // namespace qpc
