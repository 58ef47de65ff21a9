#pragma once

#include "core/celula.h"

#include <QFont>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace qpc {

struct OpcoesPowerTable {
    QStringList colunas;                   // column keys, in order
    std::optional<QFont> font;             // in-cell editor only; default family, size 11
    QStringList labels{"Deletar selecionados", "+ Adicionar linha"};
    bool x_scroll = true;
    bool y_scroll = true;
    Qt::Alignment justify = Qt::AlignCenter;
    bool on_exit_validate = false;
    std::function<void()> exec_func;
    std::function<bool(const QString&)> validate;
    QString error_prompt;
    QString papel_cor = "primary";         // colour role of the view and its scrollbars
    int linhas_visiveis = 10;              // height in rows
};

// An editable grid: the tree view in headings-only mode, with an in-cell
// editor, add/delete buttons, a selection counter and a verification line.
// It builds its own frame in the parent; place `moldura()` in a layout.
class PowerTable : public QTreeWidget {
    Q_OBJECT
public:
    PowerTable(QWidget* pai, OpcoesPowerTable opcoes);

    QFrame* moldura() const { return moldura_; }

    // View operations other code calls directly.
    QStringList colunas() const { return opcoes_.colunas; }
    void definir_titulo(const QString& coluna, const QString& texto);
    void definir_alinhamento(const QString& coluna, Qt::Alignment alinhamento);
    void adicionar_linha(const QStringList& valores);  // appended at the end
    void apagar_todas_linhas();
    int numero_linhas() const { return topLevelItemCount(); }
    QStringList textos_linha(int linha) const;  // as stored
    Linha valores_linha(int linha) const;       // read back (integers converted)

    void insert_line();
    void delete_items();
    Matriz get_matrix() const;

    QString selecionados_var() const;
    QLabel* lbl_verif() const { return lbl_verif_; }

private:
    OpcoesPowerTable opcoes_;
    QFrame* moldura_ = nullptr;
    QLabel* lbl_selecionados_ = nullptr;
    QLabel* lbl_verif_ = nullptr;
};

}  // namespace qpc
