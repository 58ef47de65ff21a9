#include "app/opener.h"
#include "app/principal_ux.h"
#include "support/dialogos_roteirizados.h"
#include "widgets/area_rolagem.h"
#include "widgets/util_ux.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;

namespace {

class TamanhoJanela : public ::testing::Test {
protected:
    void SetUp() override
    {
        ux = new Principal_ux(&root, aplicar_tema());
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    }

    // What the window's controls a user clicks or types in are.
    QList<QWidget*> controles(QWidget* dentro) const
    {
        QList<QWidget*> r;
        for (QWidget* w : dentro->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)))
                r << w;
        return r;
    }

    static QString nome(const QWidget* w)
    {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
            return b->text();
        return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    }

    teste::DialogosRoteirizados dialogos;
    QWidget root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(TamanhoJanela, At1366x768EveryControlIsInViewOrScrollsIntoView)
{
    // A maximized window on a 1366 × 768 laptop: the taskbar and the title
    // bar take about 70 px.
    const QSize laptop(1366, 698);
    ASSERT_LE(root.minimumSizeHint().width(), laptop.width());
    ASSERT_LE(root.minimumSizeHint().height(), laptop.height());
    root.resize(laptop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.size() == laptop; }));
    // The scroll range follows the layout's own pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ux->area_rolagem()->horizontalScrollBar()->maximum() > 0; }));

    QScrollArea* area = ux->area_rolagem();
    const QList<QWidget*> rolaveis = controles(area->widget());
    QList<QWidget*> fixos;
    for (QWidget* w : controles(ux))
        if (!rolaveis.contains(w))
            fixos << w;
    ASSERT_GE(fixos.size(), 6); // the toolbar, the emit button among them
    for (QWidget* w : fixos) {
        const QRect na_janela(w->mapTo(&root, QPoint(0, 0)), w->size());
        EXPECT_TRUE(root.rect().contains(na_janela)) << nome(w).toStdString();
    }
    ASSERT_GE(rolaveis.size(), 30);
    bool rolou = false;
    for (QWidget* w : rolaveis) {
        // The whole control, not only a text field's cursor as
        // ensureWidgetVisible would.
        const QPoint centro = w->mapTo(area->widget(), w->rect().center());
        area->ensureVisible(centro.x(), centro.y(), w->width() / 2 + 1, w->height() / 2 + 1);
        const QRect na_vista(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->viewport()->rect().contains(na_vista)) << nome(w).toStdString();
        rolou = rolou || area->horizontalScrollBar()->value() > 0 || area->verticalScrollBar()->value() > 0;
    }
    EXPECT_TRUE(rolou) << "at this size some controls are reached by scrolling";
}

TEST_F(TamanhoJanela, AtItsNaturalSizeNothingScrolls)
{
    // What a 1920 × 1080 screen gives it.
    const QSize natural = root.sizeHint();
    EXPECT_LE(natural.width(), 1920);
    EXPECT_LE(natural.height(), 1000);
    root.resize(natural);
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.size() == natural; }));
    EXPECT_EQ(ux->area_rolagem()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(ux->area_rolagem()->verticalScrollBar()->maximum(), 0);
    // The file-name box keeps its 50 characters there.
    EXPECT_GE(ux->caixa_nome_arquivo()->width(), largura_caracteres(ux->caixa_nome_arquivo(), 50));
}

TEST(TamanhoJanelaAoAbrir, OpensAtItsNaturalSizeOrWithinTheScreenMaximized)
{
    const QSize livre = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Caso {
        QSize conteudo;
        bool cabe;
    } casos[] = {{QSize(300, 200), true}, {livre + QSize(400, 300), false}};
    for (const Caso& c : casos) {
        QWidget janela;
        auto* layout = new QVBoxLayout(&janela);
        auto* conteudo = new QWidget;
        conteudo->setMinimumSize(c.conteudo);
        auto* area = new AreaRolagem;
        area->setWidget(conteudo);
        layout->addWidget(area);
        ajustar_a_tela(&janela);
        EXPECT_EQ(bool(janela.windowState() & Qt::WindowMaximized), !c.cabe) << c.cabe;
        if (c.cabe) {
            EXPECT_EQ(janela.size(), janela.sizeHint()) << "the content's whole natural size";
            EXPECT_GE(area->sizeHint().width(), c.conteudo.width());
        } else {
            EXPECT_LE(janela.width(), livre.width());
            EXPECT_LE(janela.height(), livre.height());
        }
    }

    // The program's window is one of them.
    teste::DialogosRoteirizados dialogos;
    Opener opener;
    QPointer<QWidget> root = opener.construir();
    EXPECT_EQ(bool(root->windowState() & Qt::WindowMaximized),
              root->sizeHint().width() > livre.width() || root->sizeHint().height() > livre.height());
    root->close();
}
