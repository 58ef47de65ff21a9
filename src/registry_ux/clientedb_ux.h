#pragma once

#include "core/registro.h"
#include "registry/bancodedados.h"
#include "registry/cliente.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace qpc {

class FalhaBanco;

// The client dialog: lists, adds, changes, deletes and searches the clients
// of QPC80.db and copies one into the calibration record, as the client or as
// the requester. It builds itself inside the top-level window it is given,
// owns that window from then on and destroys it when it closes; it lives as
// the window's child.
class CLIENTEDB : public QObject {
    Q_OBJECT
public:
    // What "Executar" and Return in a field run.
    enum class Acao { adicionar, alterar, procurar };

    CLIENTEDB(QWidget* janela, RegistroCalibracao& tk_vars);

    QWidget* janela() const { return janela_; }
    // False when the database or its language could not be read at opening:
    // the window then stays empty.
    bool construido() const { return construido_; }
    Acao acao_executar() const { return acao_; }

    // The operations, each also reachable from its button or key.
    void DisplayData();
    void addData();
    void update();
    void deleteDB();
    void searchDB();
    void Functions(int modo);
    void Clean();
    void Escape();
    void TraineeInfo();
    void adicionar_como(bool como_solicitante);
    void executar();

    // The widgets, for the window's users and tests.
    QLineEdit* entid_cliente = nullptr;
    QLineEdit* entdes_cliente = nullptr;
    QLineEdit* entend_cliente = nullptr;
    QTreeWidget* object_records = nullptr;
    QPushButton* btnExct = nullptr;
    QPushButton* btnDisplay = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btn_fechar = nullptr;
    QToolButton* btn_adicionar_como = nullptr;
    QAction* acao_como_cliente = nullptr;
    QAction* acao_como_solicitante = nullptr;

private:
    bool variaveis();
    void ux();
    void ux_campos(QVBoxLayout* area);
    void ux_lista(QVBoxLayout* area);
    void ux_botoes();
    void ux_rodape(QVBoxLayout* area);

    void Reset();
    void Disabled();
    void Bind(Acao acao);
    void habilitar_navegacao(bool sim);
    void preencher(const std::vector<Cliente>& linhas);
    // Add and change: both fields are required; `titulos` are the texts for
    // a failed opening, a failed statement, and the success box's title and
    // message.
    void gravar(QWidget* dono, const std::function<void(ConexaoBanco&)>& comando,
                const std::array<int, 4>& titulos);

    const QString& texto(int numero) const;
    // The main window, which owns the boxes of the add operation.
    QWidget* janela_principal() const;
    void mostrar_falha(QWidget* dono, const FalhaBanco& f, int titulo_abertura, int titulo_comando);

    QWidget* janela_;
    RegistroCalibracao& tk_vars_;
    BANCODEDADOS banco_;
    std::map<int, QString> textos_;
    Acao acao_ = Acao::adicionar;
    bool retorno_ligado_ = false;
    bool construido_ = false;
    QWidget* coluna_botoes_ = nullptr;
};

// Opens the client dialog over the main window: a new modal top-level window
// handed to CLIENTEDB. Returns the dialog, which lives until its window closes.
CLIENTEDB* abrir_clientes(QWidget* janela_principal, RegistroCalibracao& tk_vars);

} // namespace qpc
