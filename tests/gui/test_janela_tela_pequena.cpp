// The main window on a laptop's screen, opened as the program opens it.
// Telas: 1366x768 1280x720
// (tests/CMakeLists.txt runs this file once on an offscreen screen of each
// size above.)

#include "app/opener.h"
#include "app/principal_ux.h"
#include "support/dialogos_roteirizados.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

// Whatever a user clicks, types in or scrolls: the controls the other
// windows' parts add later are found the same way.
bool e_controle(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

QString nome(const QWidget* w)
{
    QString n = w->metaObject()->className();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += " \"" + b->text() + "\"";
    else if (!w->objectName().isEmpty())
        n += " " + w->objectName();
    else if (!w->toolTip().isEmpty())
        n += " (" + w->toolTip() + ")";
    return n;
}

bool dentro_de(const QWidget* w, const QWidget* ancestral)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == ancestral)
            return true;
    return false;
}

} // namespace

TEST(JanelaNaTelaPequena, NoSidewaysScrollingAndEveryControlInViewAfterScrollingDownAtMost)
{
    const QSize tela = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(tela == QSize(1366, 768) || tela == QSize(1280, 720))
        << tela.width() << "x" << tela.height() << ": ctest gives this test its screen";

    teste::DialogosRoteirizados dialogos;
    Opener opener;
    QPointer<QWidget> root = opener.construir();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    // Larger than the screen at its natural size, it opens maximized.
    EXPECT_TRUE(root->windowState() & Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->frameGeometry().width() <= tela.width(); }));
    Principal_ux* ux = root->findChild<Principal_ux*>();
    ASSERT_NE(ux, nullptr);
    QScrollArea* area = ux->area_rolagem();
    QWidget* conteudo = area->widget();
    EXPECT_TRUE(QTest::qWaitFor([&] { return conteudo->width() == area->viewport()->width(); }))
        << "the content is " << conteudo->width() << " wide in a view of " << area->viewport()->width();
    QTest::qWait(50);

    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(conteudo->width(), area->viewport()->width());
    EXPECT_EQ(root->windowTitle(), "QPC-80 v1.0");
    EXPECT_LE(root->minimumSizeHint().width(), tela.width());

    int rolaveis = 0;
    int fixos = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!e_controle(w) || !w->isVisibleTo(root) || w == area)
            continue;
        if (dentro_de(w, conteudo)) {
            ++rolaveis;
            // Across, as it stands; down, once scrolled to.
            const QRect no_conteudo(w->mapTo(conteudo, QPoint(0, 0)), w->size());
            EXPECT_GE(no_conteudo.left(), 0) << nome(w).toStdString();
            EXPECT_LE(no_conteudo.right(), area->viewport()->width() - 1) << nome(w).toStdString();
            area->ensureVisible(no_conteudo.center().x(), no_conteudo.center().y(), w->width() / 2 + 1,
                                w->height() / 2 + 1);
            const QRect na_vista(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(area->viewport()->rect().contains(na_vista)) << nome(w).toStdString();
            EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << nome(w).toStdString();
            // A table shows all its columns.
            if (const auto* vista = qobject_cast<const QAbstractItemView*>(w)) {
                EXPECT_EQ(vista->horizontalScrollBar()->maximum(), 0) << nome(w).toStdString();
            }
        } else if (!dentro_de(w, area)) {
            ++fixos;
            const QRect na_janela(w->mapTo(root, QPoint(0, 0)), w->size());
            EXPECT_TRUE(root->rect().contains(na_janela)) << nome(w).toStdString();
        }
    }
    // The walk found the window: the toolbar, the fields, the table and its buttons.
    EXPECT_GE(fixos, 8);
    EXPECT_GE(rolaveis, 35);
    for (const char* texto : {"+ Adicionar linha", "Deletar selecionados"}) {
        bool achado = false;
        for (QAbstractButton* b : conteudo->findChildren<QAbstractButton*>())
            achado = achado || b->text() == texto;
        EXPECT_TRUE(achado) << texto;
    }
    // The groups wrapped: the results below all the others, across the width.
    QGroupBox* resultados = nullptr;
    for (QGroupBox* g : conteudo->findChildren<QGroupBox*>())
        if (g->title() == "Resultados")
            resultados = g;
    ASSERT_NE(resultados, nullptr);
    for (QGroupBox* g : conteudo->findChildren<QGroupBox*>())
        if (g != resultados && g->isVisibleTo(root)) {
            EXPECT_LE(g->geometry().bottom(), resultados->geometry().top()) << g->title().toStdString();
        }
    EXPECT_GE(resultados->width(), conteudo->width() - 20);
    root->close();
}
