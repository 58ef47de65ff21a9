#pragma once

#include "core/ficha_calibracao.h"
#include "registry/banco_clientes.h"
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
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace qpc {

class FalhaBanco;
class ModeloClientes;

// The client dialog: lists, adds, changes, deletes and searches the clients
// of QPC80.db and copies one into the calibration record, as the client or as
// the requester. It builds itself inside the top-level window it is given,
// owns that window from then on and destroys it when it closes; it lives as
// the window's child.
class Clientes_ux : public QObject {
    Q_OBJECT
public:
    // What "Executar" and Return in a field run.
    enum class Acao { adicionar, alterar, procurar };

    Clientes_ux(QWidget* janela, FichaCalibracao& ficha);

    QWidget* janela() const { return janela_; }
    // False when the database or its language could not be read at opening:
    // the window then stays empty.
    bool construido() const { return construido_; }
    Acao acao_executar() const { return acao_; }

    // The operations, each also reachable from its button or key.
    void listar();
    void adicionar();
    void alterar();
    void deletar();
    void procurar();
    // Opens the fields for `acao`, which "Executar" then runs.
    void preparar(Acao acao);
    void limpar_campos();
    void cancelar();
    void copiar_selecionado();
    void adicionar_como(bool como_solicitante);
    void executar();

    // The widgets, for the window's users and tests.
    QLineEdit* campo_id = nullptr;
    QLineEdit* campo_nome = nullptr;
    QLineEdit* campo_endereco = nullptr;
    QTreeView* lista = nullptr;
    ModeloClientes* clientes = nullptr; // what the list shows
    QPushButton* botao_executar = nullptr;
    QPushButton* botao_resetar = nullptr;
    QPushButton* botao_alterar = nullptr;
    QPushButton* botao_deletar = nullptr;
    QPushButton* botao_procurar = nullptr;
    QPushButton* botao_novo = nullptr;
    QPushButton* botao_cancelar = nullptr;
    QPushButton* botao_fechar = nullptr;
    QToolButton* botao_adicionar_como = nullptr;
    QAction* acao_como_cliente = nullptr;
    QAction* acao_como_solicitante = nullptr;

private:
    bool variaveis();
    void ux();
    void ux_campos(QVBoxLayout* area);
    void ux_lista(QVBoxLayout* area);
    void ux_botoes();
    void ux_rodape(QVBoxLayout* area);

    void abrir_campos_vazios();
    void bloquear_navegacao();
    void ligar_retorno(Acao acao);
    void habilitar_navegacao(bool sim);
    void preencher(std::vector<Cliente> linhas);
    // The row the user picked: the current one when it is selected, else the
    // first selected; -1 without a selection.
    int linha_selecionada() const;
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
    FichaCalibracao& ficha_;
    BancoClientes banco_;
    std::map<int, QString> textos_;
    Acao acao_ = Acao::adicionar;
    bool lista_filtrada_ = false; // the list shows a search's matches
    bool retorno_ligado_ = false;
    bool construido_ = false;
    QWidget* coluna_botoes_ = nullptr;
};

// Opens the client dialog over the main window: a new modal top-level window
// handed to Clientes_ux. Returns the dialog, which lives until its window closes.
Clientes_ux* abrir_clientes(QWidget* janela_principal, FichaCalibracao& ficha);

} // namespace qpc
