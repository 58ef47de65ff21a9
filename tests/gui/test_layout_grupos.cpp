/*
 * Checks LayoutGrupos, a Qt layout that keeps groups side by side while they fit and wraps them
 * into rows when they do not. Each test builds a Janela whose blocks have known size hints, so the
 * expected widths are sums of hints and gaps of 10. dispor() gives the layout a width and the
 * height it asks for, after which the tests read the block geometries. The lists in Janela must
 * mirror what the layout holds, because the checks walk the lists.
 */
#include "widgets/layout_grupos.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using namespace qpc;

namespace {

// A group of a given natural size; `cresce`: it may grow across.
class Bloco : public QWidget {
public:
    Bloco(QSize dica, bool cresce) : dica_(dica)
    {
        // Fixed holds a block at its hint across, while Preferred lets it take spare width; the
        // tests need both kinds.
        setSizePolicy(cresce ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return dica_; }
    // Equal to the hint, so a block may not be squeezed and the layout has to wrap instead.
    QSize minimumSizeHint() const override { return dica_; }
    // As a group does when its contents or its title change.
    void mudar(QSize dica)
    {
        dica_ = dica;
        // Qt does not notice a new sizeHint() value by itself; without this call the layout could
        // go on using the old measure.
        updateGeometry();
    }

private:
    QSize dica_;
};

struct Janela {
    // Must stay declared before grupos, whose initializer already uses raiz.
    std::unique_ptr<QWidget> raiz = std::make_unique<QWidget>();
    LayoutGrupos* grupos = new LayoutGrupos(raiz.get());
    QList<QWidget*> superiores;
    QList<QWidget*> laterais;
    QWidget* principal = nullptr;

    Bloco* bloco(int largura, int altura, bool cresce = true)
    {
        return new Bloco(QSize(largura, altura), cresce);
    }
    Janela()
    {
        // Only the first entry spells out std::tuple; it fixes the element type and the other
        // braces convert to it.
        for (const auto& [l, a, c] : {std::tuple{300, 120, true}, {200, 160, false}, {250, 100, true}})
            grupos->adicionar_superior(superiores.emplace_back(bloco(l, a, c)));
        grupos->adicionar_lateral(laterais.emplace_back(bloco(150, 140, false)));
        grupos->adicionar_lateral(laterais.emplace_back(bloco(150, 90)), true);
        principal = bloco(200, 300);
        grupos->definir_principal(principal);
    }
    QList<QWidget*> todos() const { return superiores + laterais + QList<QWidget*>{principal}; }
    // Laid out at `largura` and the height the layout asks for it.
    void dispor(int largura)
    {
        raiz->resize(largura, grupos->heightForWidth(largura));
        // Applied directly, so the geometries can be read on return even though most tests never
        // show raiz.
        grupos->setGeometry(raiz->rect());
    }
};

} // namespace

TEST(LayoutGrupos, WideItKeepsTheRowsNarrowerItWrapsAndNeverOverflowsTheWidth)
{
    Janela j;
    // 300 + 200 + 250 and two gaps of 10.
    ASSERT_EQ(j.grupos->sizeHint().width(), 770);
    // 770 is the narrowest width that needs no wrapping and 769 the first that does. 310 holds the
    // two side blocks together, 150 + 10 + 150, but no two of the upper ones.
    for (const int largura : {1200, 770, 769, 600, 470, 310}) {
        SCOPED_TRACE(largura);
        j.dispor(largura);
        const bool em_linhas = largura < 770;
        EXPECT_EQ(j.grupos->em_linhas(largura), em_linhas);
        int fundo = 0;
        const QList<QWidget*> todos = j.todos();
        for (QWidget* w : todos) {
            EXPECT_GE(w->x(), 0);
            EXPECT_LE(w->geometry().right(), largura - 1);
            EXPECT_GE(w->width(), std::min(w->sizeHint().width(), largura));
            // QRect::bottom() is the last row inside the rectangle, hence the + 1 when fundo
            // becomes a height.
            fundo = std::max(fundo, w->geometry().bottom());
            for (QWidget* outro : todos)
                if (outro != w) {
                    EXPECT_FALSE(w->geometry().intersects(outro->geometry()));
                }
        }
        // Asked for exactly the height it fills.
        EXPECT_EQ(j.grupos->heightForWidth(largura), fundo + 1 + j.grupos->contentsMargins().bottom());
        if (em_linhas) {
            // Everything else above the main group, which spans the width.
            for (QWidget* w : j.superiores + j.laterais)
                EXPECT_LT(w->geometry().bottom(), j.principal->y());
            EXPECT_EQ(j.principal->width(), largura);
        } else {
            for (QWidget* w : j.superiores)
                EXPECT_EQ(w->y(), j.superiores[0]->y());
            EXPECT_EQ(j.principal->y(), j.laterais[0]->y());
            EXPECT_GT(j.principal->x(), j.laterais[0]->geometry().right());
            EXPECT_EQ(j.principal->geometry().right(), largura - 1);
            // The fixed group keeps its width; the others share the spare.
            EXPECT_EQ(j.superiores[1]->width(), 200);
        }
    }
    // Rows as wide as they can be: 300 and 200 first, then 250, 150 and 150.
    j.dispor(600);
    // 300 + 10 + 200 = 510 fits in 600, but 250 more would need 770; the next row takes 250 + 10 +
    // 150 + 10 + 150 = 570.
    EXPECT_EQ(j.superiores[1]->y(), j.superiores[0]->y());
    EXPECT_GT(j.superiores[2]->y(), j.superiores[0]->y());
    EXPECT_EQ(j.laterais[1]->y(), j.superiores[2]->y());
}

TEST(LayoutGrupos, AGroupAddedLaterTakesItsPlace)
{
    Janela j;
    QWidget* novo = j.bloco(400, 80);
    j.grupos->adicionar_superior(novo);
    j.superiores << novo;
    // The earlier 770 plus a gap of 10 and the new 400.
    EXPECT_EQ(j.grupos->sizeHint().width(), 1180);
    for (const int largura : {1180, 900}) {
        j.dispor(largura);
        EXPECT_LE(novo->geometry().right(), largura - 1) << largura;
        EXPECT_LT(novo->geometry().bottom(), j.principal->y()) << largura;
    }
    // Taken back out, the layout is as before.
    delete j.grupos->takeAt(j.grupos->indexOf(novo));
    j.superiores.removeAll(novo);
    // takeAt() hands back only the layout item; deleting that leaves the widget alive, so it is
    // deleted separately.
    delete novo;
    EXPECT_EQ(j.grupos->sizeHint().width(), 770);
}

TEST(LayoutGrupos, AGroupThatChangesSizeOrIsHiddenIsMeasuredAgain)
{
    Janela j;
    // isVisible() below is true only if the parent is shown as well.
    j.raiz->show();
    ASSERT_EQ(j.grupos->sizeHint().width(), 770);
    auto* primeiro = static_cast<Bloco*>(j.superiores[0]);
    struct Caso {
        const char* passo;
        std::function<void()> fazer;
        int largura;
        int largura_minima;
    };
    // The steps build on each other. Widths are the visible upper hints plus gaps: 500 + 200 + 250
    // + 20 = 970, then 200 + 250 + 10 = 460 with the first hidden. The minimum is the widest
    // visible block, since each can have a row to itself.
    const Caso casos[] = {
        {"grows", [&] { primeiro->mudar(QSize(500, 400)); }, 970, 500},
        {"hidden", [&] { primeiro->hide(); }, 460, 250},
        {"shown again", [&] { primeiro->show(); }, 970, 500},
        {"shrinks", [&] { primeiro->mudar(QSize(100, 50)); }, 570, 250},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.passo);
        c.fazer();
        // As the event loop would: the window's minimum follows the groups.
        j.grupos->activate();
        EXPECT_EQ(j.grupos->sizeHint().width(), c.largura);
        EXPECT_EQ(j.grupos->minimumSize().width(), c.largura_minima);
        j.dispor(c.largura);
        EXPECT_FALSE(j.grupos->em_linhas(c.largura));
        if (primeiro->isVisible()) {
            // At the natural width there is no spare to share, so even a block that may grow stays
            // at its hint.
            EXPECT_EQ(primeiro->width(), primeiro->sizeHint().width());
        }
        EXPECT_EQ(j.superiores[2]->geometry().right(), c.largura - 1);
    }
}
