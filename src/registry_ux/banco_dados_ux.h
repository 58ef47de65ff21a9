#pragma once

#include "registry/escolha_banco.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qpc {

// The window "Banco de dados": where the clients and the register are, the
// local QPC80.db or the lab's PostgreSQL server (host, port, database, user,
// SSL mode), with "Testar conexão". Saved in the program's settings; the
// dialogs and emissions opened afterwards use it. The password is never
// asked for here nor kept.
class Banco_dados_ux : public QWidget {
    Q_OBJECT
public:
    // `pasta` is the install folder, whose QPC80.db "Local" means.
    Banco_dados_ux(QWidget* pai, const QString& pasta);

    // The choice the fields show now.
    EscolhaBanco escolha() const;
    // Connects as the fields say and tells the result in a box; true when
    // the database answered with the program's tables.
    bool testar_conexao();
    // Saves the choice and closes the window.
    void salvar();

    QRadioButton* opcao_local = nullptr;
    QRadioButton* opcao_servidor = nullptr;
    QLineEdit* campo_host = nullptr;
    QLineEdit* campo_porta = nullptr;
    QLineEdit* campo_banco = nullptr;
    QLineEdit* campo_usuario = nullptr;
    QComboBox* campo_ssl = nullptr; // absent when this libpq has no SSL
    QPushButton* botao_testar = nullptr;
    QPushButton* botao_salvar = nullptr;
    QPushButton* botao_cancelar = nullptr;

private:
    void ux();
    void mostrar(const EscolhaBanco& e);
    void habilitar_campos();

    QString pasta_;
};

// Opens the window over the main window; it lives until it is closed.
Banco_dados_ux* abrir_banco_dados(QWidget* janela_principal, const QString& pasta);

// At start, when the program is set to use a server: connects once and,
// when it cannot, says so in one box owned by `dono`, naming the server and
// the reason. Nothing falls back to the local file.
void verificar_banco_no_inicio(QWidget* dono);

// The program's way to ask the server's password (through the dialog seam),
// from the UI thread only.
void pedir_senha_pelas_caixas();

} // namespace qpc
