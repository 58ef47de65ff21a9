#pragma once

#include "app/descarga_meios.h"
#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "widgets/abrir_arquivo.h"
#include "widgets/util_ux.h"

#include <QWidget>

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qpc {

class EntradaData;
class LayoutGrupos;
class Principal;
class TabelaEditavel;

// The main window's content, built inside the root window it is given: the
// toolbar, the five groups bound to the calibration record, the results
// table, and the shortcuts. It owns the session (the record, the results,
// the file name and its controller) for its life and paints what the
// controller tells.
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
    FichaCalibracao& ficha() { return *ficha_; }
    ModeloResultados& resultados() { return *resultados_; }
    ValorTexto& nome_arquivo() { return *nome_arquivo_; }
    QLabel* rotulo_conexao() const { return rotulo_conexao_; }
    QToolButton* botao_descarregar() const { return botao_descarregar_; }
    QToolButton* botao_opcoes() const { return botao_opcoes_; }
    QLineEdit* caixa_nome_arquivo() const { return caixa_nome_arquivo_; }
    // The groups and the table, which scroll when the window is smaller.
    QScrollArea* area_rolagem() const { return area_rolagem_; }
    TabelaEditavel* tabela() const { return tabela_; }
    Principal& principal() const { return *principal_; }

    // The window's commands, each reachable from the toolbar and its keys.
    QAction* acao_novo() const { return acao_novo_; }
    QAction* acao_abrir() const { return acao_abrir_; }
    QAction* acao_salvar() const { return acao_salvar_; }
    QAction* acao_emitir() const { return acao_emitir_; }
    QAction* acao_despejo() const { return acao_despejo_; }
    QAction* acao_sair() const { return acao_sair_; }
    QMenu* menu_opcoes() const { return menu_opcoes_; }
    QMenu* menu_memorias() const { return menu_memorias_; }

    // Where F1 writes (standard output unless told otherwise); the console is
    // cleared only when it is standard output.
    void definir_saida_despejo(std::ostream* saida);
    void despejar();

    // The toast after a certificate is written; its click opens the PDF.
    void avisar_certificado(const QString& caminho);
    // How files are handed to the programs that open them (the system's,
    // unless told otherwise): the toast's PDF, the history's files.
    void definir_abrir_url(AbrirUrl abrir);

    void abrir_clientes();
    void abrir_configuracoes();
    void abrir_sobre();
    void abrir_certificados_emitidos();
    // "Banco de dados": the local file or the lab's server.
    void abrir_banco_dados();
    // "Incerteza de medição": the calibration's uncertainty budget.
    void abrir_incerteza();
    QPushButton* botao_incerteza() const { return botao_incerteza_; }
    void abrir_conformidade();
    QPushButton* botao_conformidade() const { return botao_conformidade_; }
    // Beside "N° Certificado:": the number after the register's highest.
    QToolButton* botao_proximo_numero() const { return botao_proximo_numero_; }
    // Closes the window as its close box does: unsaved work is asked about
    // first (Sair and any other quit command come here).
    void sair();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void variaveis();
    void ux();
    void ux_menu_superior(QVBoxLayout* principal);
    void ux_dados_certificado(LayoutGrupos* grupos);
    void ux_dados_obtidos(LayoutGrupos* grupos);
    void ux_cliente(LayoutGrupos* grupos);
    void ux_instrumento(LayoutGrupos* grupos);
    void ux_condicoes(LayoutGrupos* grupos);
    void ux_padrao_utilizado(LayoutGrupos* grupos);
    void ux_tabela(LayoutGrupos* grupos);
    void atalhos();
    void ligar_sessao();
    void mostrar_conexao(bool conectado);
    // The port watch's first listing, once, after the window is on screen.
    void iniciar_vigia();
    void vigiar_ao_mostrar();
    void mostrar_alteracao(bool alterado);
    void ux_arquivos_recentes();
    QVariant adorno_incerteza(int linha, int coluna, int papel) const;
    // The worked-out column "Conformidade": each row's decision, coloured by
    // role, with p_c and the limits in its tooltip; shown only when a
    // statement is requested.
    QVariant celula_conformidade(int linha, int papel) const;
    void mostrar_coluna_conformidade();

    // Where a field of a group stands: its label and an entry bound to
    // `chave` (a date entry for a date field); a blank row when `chave` is
    // null.
    struct Campo {
        int linha;
        int coluna;
        const char* chave;
        int largura = 0;              // characters; 0: the toolkit's default
        const char* rotulo = nullptr; // null: the field's own label
    };
    // The fields of `grupo` that `lista` does not place follow in rows of
    // their own under the others.
    void campos(QGridLayout* grade, GrupoFicha grupo, std::initializer_list<Campo> lista);
    QGroupBox* grupo(const QString& titulo, int espacamento, QGridLayout*& grade);
    QLineEdit* entrada(QGridLayout* grade, int linha, int coluna, const QString& rotulo, const QString& chave,
                       int largura = 0);
    EntradaData* entrada_data(QGridLayout* grade, int linha, int coluna, const QString& rotulo,
                              const QString& chave);
    // A choice field: the empty entry, then locais_calibracao (the one list
    // of choices of the record).
    QComboBox* escolha(QGridLayout* grade, int linha, int coluna, const QString& rotulo,
                       const QString& chave);
    QLabel* rotulo(QGridLayout* grade, int linha, int coluna, const QString& texto);
    QPushButton* botao_barra(const QString& texto, const QString& dica, QAction* acao);

    QWidget* root_;
    QScrollArea* area_rolagem_ = nullptr;
    const DefinicaoTema tema_;
    std::unique_ptr<FichaCalibracao> ficha_;
    std::unique_ptr<ModeloResultados> resultados_;
    std::unique_ptr<ValorTexto> nome_arquivo_;
    std::ostream* saida_despejo_;
    AbrirUrl abrir_url_;
    // The calibrator model whose memories the download menu offers.
    std::shared_ptr<const DriverCalibrador> driver_;

    QToolButton* botao_opcoes_ = nullptr;
    QMenu* menu_opcoes_ = nullptr;
    // "Sair", before which the recent files are listed.
    QAction* acao_menu_sair_ = nullptr;
    QList<QAction*> acoes_recentes_;
    // The root's title without the unsaved-changes mark.
    QString titulo_;
    QLabel* rotulo_conexao_ = nullptr;
    QToolButton* botao_descarregar_ = nullptr;
    QMenu* menu_memorias_ = nullptr;
    QActionGroup* memorias_ = nullptr;
    QLineEdit* caixa_nome_arquivo_ = nullptr;
    QToolButton* botao_proximo_numero_ = nullptr;
    TabelaEditavel* tabela_ = nullptr;
    QPushButton* botao_incerteza_ = nullptr;
    QPushButton* botao_conformidade_ = nullptr;
    QAction* acao_novo_ = nullptr;
    QAction* acao_abrir_ = nullptr;
    QAction* acao_salvar_ = nullptr;
    QAction* acao_emitir_ = nullptr;
    QAction* acao_despejo_ = nullptr;
    QAction* acao_sair_ = nullptr;

    // Last, so it goes first: it holds references to the session above.
    std::unique_ptr<Principal> principal_;
    bool vigia_iniciada_ = false;
};

} // namespace qpc
