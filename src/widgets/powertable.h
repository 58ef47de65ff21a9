#pragma once

#include "core/celula.h"

#include <QFont>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

#include <functional>
#include <optional>
#include <variant>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace qpc {

struct OpcoesPowerTable {
    QStringList colunas;       // column keys, in order
    std::optional<QFont> font; // in-cell editor only; default family, size 11
    QStringList labels{"Deletar selecionados", "+ Adicionar linha"};
    bool x_scroll = true;
    bool y_scroll = true;
    Qt::Alignment justify = Qt::AlignCenter;
    bool on_exit_validate = false;
    std::function<void()> exec_func;
    std::function<bool(const QString&)> validate;
    QString error_prompt;
    QString papel_cor = "primary"; // colour role of the view and its scrollbars
    int linhas_visiveis = 10;      // height in rows
};

// An editable grid: the tree view in headings-only mode, with an in-cell
// editor, add/delete buttons, a selection counter and a verification line.
// It builds its own frame in the parent; place `moldura()` in a layout.
// Create it with new: the parent owns the whole assembly.
class PowerTable : public QTreeWidget {
    Q_OBJECT
public:
    PowerTable(QWidget* pai, OpcoesPowerTable opcoes);

    QFrame* moldura() const { return moldura_; }

    // View operations other code calls directly. An unknown column key
    // throws std::invalid_argument.
    QStringList colunas() const { return opcoes_.colunas; }
    void definir_titulo(const QString& coluna, const QString& texto);
    void definir_alinhamento(const QString& coluna, Qt::Alignment alinhamento);
    // Appended at the end. A row may hold fewer values than there are
    // columns: the missing cells show empty and the row reads back with
    // exactly the values it was given.
    void adicionar_linha(const QStringList& valores);
    void apagar_todas_linhas();
    int numero_linhas() const { return topLevelItemCount(); }
    QStringList textos_linha(int linha) const; // as stored
    Linha valores_linha(int linha) const;      // read back (integers converted)

    void insert_line();
    void delete_items();
    Matriz get_matrix() const;
    // One column's values top to bottom (coluna only), one row (linha only:
    // 0-based, negative from the end) or the matrix (both "all"); anything
    // else throws std::invalid_argument, a row out of range std::out_of_range.
    std::variant<Linha, Matriz>
    get_values(std::optional<QString> coluna = std::nullopt,
               std::optional<std::variant<int, QString>> linha = std::nullopt) const;

    QString selecionados_var() const;
    QLabel* lbl_verif() const { return lbl_verif_; }

    // Editing state: the open editor (or null), the row and column it edits.
    QLineEdit* entry() const { return entry_; }
    QTreeWidgetItem* current_item() const;
    std::optional<int> current_column() const { return current_column_; }
    QScrollBar* vsb() const { return verticalScrollBar(); }
    QScrollBar* hsb() const { return horizontalScrollBar(); }
    // The view's size as it was built; any other size ends an edit.
    int width_tree() const { return width_tree_; }
    int height_tree() const { return height_tree_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void on_double_click(const QModelIndex& celula);
    void next_cell(bool tab);
    void save_edit(bool tab);
    void on_exit_cell();
    void show_entry_in_cell();
    void configure_binds(QLineEdit* editor);
    void on_resize();
    void atualiza_selecionados();

    void abrir_editor(int coluna);
    void retirar_editores();
    void acompanhar_editor();
    void pintar_editor(bool erro);
    void validar_selecionados();
    int indice_coluna(const QString& coluna) const;
    QTreeWidgetItem* criar_item(const QStringList& valores) const;

    OpcoesPowerTable opcoes_;
    QFrame* moldura_ = nullptr;
    QLabel* lbl_selecionados_ = nullptr;
    QLabel* lbl_verif_ = nullptr;
    QPushButton* btn_apagar_ = nullptr;
    QPushButton* btn_adicionar_ = nullptr;
    QVector<Qt::Alignment> alinhamentos_;

    QPointer<QLineEdit> entry_;
    bool texto_em_erro_ = false;
    QPersistentModelIndex linha_atual_; // column 0 of the edited row
    std::optional<int> current_column_;
    bool clique_encerra_ = false; // left clicks end edits once one began
    int width_tree_ = 0;
    int height_tree_ = 0;
};

} // namespace qpc
