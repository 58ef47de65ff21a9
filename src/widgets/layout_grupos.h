#pragma once

#include <QLayout>
#include <QList>

#include <optional>

namespace qpc {

// The main window's groups, arranged by the width they get. At their
// natural width or wider: the upper groups side by side in one row, and
// under it a column of side groups beside the main group, which takes the
// rest. Narrower: the upper groups and then the side groups wrap into rows,
// each row shared out among its groups, and the main group takes the whole
// width below them, so only the height grows. Groups added later take their
// place in the same way.
class LayoutGrupos : public QLayout {
public:
    explicit LayoutGrupos(QWidget* pai = nullptr);
    ~LayoutGrupos() override;

    // `esticar`: its share of a row's spare width.
    void adicionar_superior(QWidget* grupo, int esticar = 1);
    // `preencher`: it takes the side column's spare height.
    void adicionar_lateral(QWidget* grupo, bool preencher = false);
    void definir_principal(QWidget* grupo);

    // Whether the groups are wrapped into rows at this width.
    bool em_linhas(int largura) const;

    void addItem(QLayoutItem* item) override; // an upper group
    QLayoutItem* itemAt(int indice) const override;
    QLayoutItem* takeAt(int indice) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;
    void setGeometry(const QRect& area) override;
    void invalidate() override;

private:
    enum class Lugar { superior, lateral, principal };
    // A group's sizes, asked of it once until something invalidates the
    // layout: a group box works its title out again at every question, and
    // the layout asks many times while the window is put together.
    struct Medidas {
        QSize dica;
        QSize minimo;
        QSize maximo;
    };
    struct Grupo {
        QLayoutItem* item;
        Lugar lugar;
        int esticar;
        bool preencher;
        mutable std::optional<Medidas> medidas = {};
    };

    void adicionar(QWidget* grupo, Lugar lugar, int esticar, bool preencher);
    QList<const Grupo*> de(Lugar lugar) const;
    const Grupo* principal() const;
    static const Medidas& medidas(const Grupo& grupo);
    // The natural width of the upper row and of the lower area.
    int largura_natural() const;
    // Lays the groups out in `area` (content, without the margins) and
    // returns the height they take; with `aplicar` false only measures.
    int dispor_largo(const QRect& area, bool aplicar) const;
    int dispor_em_linhas(const QRect& area, bool aplicar) const;

    QList<Grupo> grupos_;
};

} // namespace qpc
