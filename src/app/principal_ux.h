#pragma once

#include "app/descarga_meios.h"
#include "core/registro.h"
#include "widgets/util_ux.h"

#include <QWidget>

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qpc {

class EntradaData;
class PowerTable;
class Principal;

// The main window's content, built inside the root window it is given: the
// toolbar, the five groups bound to the calibration record, the results
// table, and the shortcuts. It owns the record and the table for its life.
// The calibrator is reached through `meios`: the system's ports unless told
// otherwise.
class Principal_ux : public QWidget {
    Q_OBJECT
public:
    Principal_ux(QWidget* root, const DefinicaoTema& tema,
                 const std::optional<QString>& caminho = std::nullopt,
                 MeiosInstrumento meios = meios_reais());
    ~Principal_ux() override;

    QWidget* root() const { return root_; }
    const DefinicaoTema& tema() const { return tema_; }
    RegistroCalibracao& tk_vars() { return *tk_vars_; }
    ValorTexto& var_nome_arq() { return *var_nome_arq_; }
    QLabel* lbl_sts() const { return lbl_sts_; }
    QToolButton* btn_res() const { return btn_res_; }
    QToolButton* btn_opcoes() const { return btn_opcoes_; }
    QLineEdit* caixa_nome_arq() const { return txt_nome_arq_; }
    PowerTable* tb() const { return tb_; }
    Principal& principal() const { return *principal_; }

    // The window's commands, each reachable from the toolbar and its keys.
    QAction* acao_novo() const { return acao_novo_; }
    QAction* acao_abrir() const { return acao_abrir_; }
    QAction* acao_salvar() const { return acao_salvar_; }
    QAction* acao_emitir() const { return acao_emitir_; }
    QAction* acao_despejo() const { return acao_despejo_; }
    QMenu* menu_opcoes() const { return menu_opcoes_; }
    QMenu* menu_memorias() const { return menu_memorias_; }

    // Where F1 writes (standard output unless told otherwise); the console is
    // cleared only when it is standard output.
    void definir_saida_despejo(std::ostream* saida);
    void despejar();

    void abrir_clientes();
    void abrir_configuracoes();
    void abrir_sobre();
    void abrir_certificados_emitidos();
    // Beside "N° Certificado:": the number after the register's highest.
    QPushButton* btn_proximo_numero() const { return btn_proximo_numero_; }
    void sair();

private:
    void variaveis();
    void ux();
    void ux_menu_superior(QVBoxLayout* principal);
    void ux_dados_certificado(QBoxLayout* linha);
    void ux_dados_obtidos(QBoxLayout* linha);
    void ux_cliente(QBoxLayout* linha);
    void ux_instrumento(QBoxLayout* area);
    void ux_padrao_utilizado(QVBoxLayout* coluna);
    void ux_table(QBoxLayout* area);
    void atalhos();

    // One field of a group: a label and an entry bound to `chave` (a date
    // entry when `data`); a blank row when `chave` is null.
    struct Campo {
        int linha;
        int coluna;
        const char* rotulo;
        const char* chave;
        int largura = 0; // characters; 0: the toolkit's default
        bool data = false;
    };
    void campos(QGridLayout* grade, std::initializer_list<Campo> lista);
    QGroupBox* grupo(const QString& titulo, int espacamento, QGridLayout*& grade);
    QLineEdit* entrada(QGridLayout* grade, int linha, int coluna, const QString& rotulo, const QString& chave,
                       int largura = 0);
    EntradaData* entrada_data(QGridLayout* grade, int linha, int coluna, const QString& rotulo,
                              const QString& chave);
    QLabel* rotulo(QGridLayout* grade, int linha, int coluna, const QString& texto);
    QPushButton* botao_barra(const QString& texto, const QString& dica, QAction* acao);

    QWidget* root_;
    const DefinicaoTema tema_;
    std::unique_ptr<RegistroCalibracao> tk_vars_;
    std::unique_ptr<ValorTexto> var_nome_arq_;
    std::ostream* saida_despejo_;

    QToolButton* btn_opcoes_ = nullptr;
    QMenu* menu_opcoes_ = nullptr;
    QLabel* lbl_sts_ = nullptr;
    QToolButton* btn_res_ = nullptr;
    QMenu* menu_memorias_ = nullptr;
    QActionGroup* memorias_ = nullptr;
    QLineEdit* txt_nome_arq_ = nullptr;
    QPushButton* btn_proximo_numero_ = nullptr;
    PowerTable* tb_ = nullptr;
    QAction* acao_novo_ = nullptr;
    QAction* acao_abrir_ = nullptr;
    QAction* acao_salvar_ = nullptr;
    QAction* acao_emitir_ = nullptr;
    QAction* acao_despejo_ = nullptr;

    // Last, so it goes first: it holds references to everything above.
    std::unique_ptr<Principal> principal_;
};

} // namespace qpc
