/*
 * Checks how large the main window is and how its groups are arranged. At its natural size it must
 * fit a 1920 × 1080 screen, show no scrolling and place the groups in two rows; on opening it must
 * take that size, or be maximized if the screen is too small. The first test builds Principal_ux
 * in a plain widget and compares the rectangles of the group boxes, while the second tries
 * ajustar_a_tela() on a small and an oversized content and then holds the window from Opener to
 * the same rule.
 */
#include "app/opener.h"
#include "app/principal_ux.h"
#include "support/dialogos_roteirizados.h"
#include "widgets/area_rolagem.h"
#include "widgets/util_ux.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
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
        // The theme is in force before any widget of the window is built, because its result is an
        // argument of the constructor. Sizes measured later depend on that.
        ux = new Principal_ux(&root, aplicar_tema());
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    }

    teste::DialogosRoteirizados dialogos;
    QWidget root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(TamanhoJanela, AtItsNaturalSizeNothingScrolls)
{
    // What a 1920 × 1080 screen gives it.
    const QSize natural = root.sizeHint();
    EXPECT_LE(natural.width(), 1920);
    EXPECT_LE(natural.height(), 1000);
    root.resize(natural);
    // The window system may apply a resize later, so measuring waits until the new size has
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.size() == natural; }));
    // Settled: the content as wide as the view.
    QScrollArea* area = ux->area_rolagem();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->widget()->width() == area->viewport()->width(); }));
    EXPECT_EQ(ux->area_rolagem()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(ux->area_rolagem()->verticalScrollBar()->maximum(), 0);
    // The file-name box keeps its 50 characters there.
    EXPECT_GE(ux->caixa_nome_arquivo()->width(), largura_caracteres(ux->caixa_nome_arquivo(), 50));

    // Two rows: the first three groups side by side, then Instrumento over
    // Padrão Utilizado beside Resultados.
    QMap<QString, QRect> g;
    for (QGroupBox* caixa : ux->area_rolagem()->widget()->findChildren<QGroupBox*>())
        g[caixa->title()] = caixa->geometry();
    // The six titles compared below. Looking up a title that is missing would give an empty
    // rectangle rather than an error.
    ASSERT_GE(g.size(), 6);
    for (const char* t : {"Dados Obtidos", "Dados do Cliente"}) {
        EXPECT_EQ(g[t].top(), g["Certificado"].top()) << t;
    }
    EXPECT_LT(g["Certificado"].right(), g["Dados Obtidos"].left());
    EXPECT_LT(g["Dados Obtidos"].right(), g["Dados do Cliente"].left());
    for (const char* t : {"Instrumento", "Resultados"}) {
        EXPECT_GT(g[t].top(), g["Certificado"].bottom()) << t;
        EXPECT_EQ(g[t].top(), g["Instrumento"].top()) << t;
    }
    EXPECT_EQ(g["Padrão Utilizado"].left(), g["Instrumento"].left());
    EXPECT_GT(g["Padrão Utilizado"].top(), g["Instrumento"].bottom());
    EXPECT_LT(g["Instrumento"].right(), g["Resultados"].left());
    EXPECT_EQ(g["Resultados"].right(), g["Dados do Cliente"].right());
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
            // The scroll area takes up the excess, so even a content with a larger minimum size
            // must not push the window past the screen.
            EXPECT_LE(janela.width(), livre.width());
            EXPECT_LE(janela.height(), livre.height());
        }
    }

    // The program's window is one of them.
    teste::DialogosRoteirizados dialogos;
    Opener opener;
    QPointer<QWidget> root = opener.construir();
    // Whether this window fits depends on the screen, so the expected state is worked out from its
    // size hint; being too large in one direction is enough to maximize it.
    EXPECT_EQ(bool(root->windowState() & Qt::WindowMaximized),
              root->sizeHint().width() > livre.width() || root->sizeHint().height() > livre.height());
    root->close();
}
