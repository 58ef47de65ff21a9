#pragma once

#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace qpc {

class ModeloResultados;
class ModeloTabela;

struct OpcoesTabela {
    std::optional<QFont> fonte; // in-cell editor only; default family, size 11
    QStringList rotulos{"Deletar selecionados", "+ Adicionar linha"};
    bool rolagem_x = true;
    bool rolagem_y = true;
    Qt::Alignment alinhamento_editor = Qt::AlignCenter;
    bool validar_ao_sair = false;
    std::function<void()> ao_salvar_celula;
    std::function<bool(const QString&)> validar;
    QString texto_erro;
    QString papel_cor = "primary"; // colour role of the view and its scrollbars
    int linhas_visiveis = 10;      // height in rows
};

// An editable grid over a results model: the tree view in headings-only
// mode, with an in-cell editor, add/delete buttons, a selection counter and
// a verification line. Edits go to the model as the user's; the view follows
// whatever changes the model. It builds its own frame in the parent; place
// `moldura()` in a layout. Create it with new: the parent owns the whole
// assembly. The model must outlive it.
class TabelaEditavel : public QTreeView {
    Q_OBJECT
public:
    TabelaEditavel(QWidget* pai, ModeloResultados& resultados, OpcoesTabela opcoes);

    QFrame* moldura() const { return moldura_; }
    ModeloResultados& resultados() const;

    // An unknown column key throws std::invalid_argument.
    void definir_titulo(const QString& coluna, const QString& texto);
    void definir_alinhamento(const QString& coluna, Qt::Alignment alinhamento);
    ModeloTabela& modelo_tabela() const { return *modelo_; }

    // An empty row after the last selected one (at the end without a
    // selection), selected, with the editor open on its first cell.
    void inserir_linha();
    void apagar_selecionadas();
    QList<int> linhas_selecionadas() const; // top to bottom

    // Stores what the open editor holds, as Return does, and closes it;
    // true also when no editor is open. A text the validator refuses stays
    // in the editor, marked as on Return, and gives false.
    bool confirmar_edicao();

    QLabel* rotulo_verificacao() const { return rotulo_verificacao_; }

    // Editing state: the open editor (or null), the row and column it edits.
    QLineEdit* editor() const { return editor_; }
    std::optional<int> linha_atual() const;
    std::optional<int> coluna_atual() const { return coluna_atual_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void editar_celula(const QModelIndex& celula);
    void avancar_celula(bool descartar);
    void salvar_edicao(bool descartar);
    void encerrar_edicao();
    void editar_primeira_celula();
    void atualizar_selecionados();

    void abrir_editor(int coluna);
    void retirar_editores();
    void acompanhar_editor();
    void pintar_editor(bool erro);
    void validar_selecionadas();
    int indice_coluna(const QString& coluna) const;

    ModeloTabela* modelo_ = nullptr;
    OpcoesTabela opcoes_;
    QFrame* moldura_ = nullptr;
    QLabel* rotulo_selecionados_ = nullptr;
    QLabel* rotulo_verificacao_ = nullptr;
    QPushButton* botao_apagar_ = nullptr;
    QPushButton* botao_adicionar_ = nullptr;

    QPointer<QLineEdit> editor_;
    bool texto_em_erro_ = false;
    QPersistentModelIndex linha_editada_; // column 0 of the edited row
    std::optional<int> coluna_atual_;
    bool clique_encerra_ = false; // left clicks end edits once one began
    QSize tamanho_inicial_;       // any other size ends an edit
};

} // namespace qpc
