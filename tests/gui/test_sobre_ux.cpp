/*
 * Shows the Sobre_ux dialog over a main widget and checks its fixed width at two font sizes, what
 * a click on its link requests, and the two ways to close it. The fixture passes the dialog a
 * callback that records each requested URL in pedidos and returns false, so no browser is started.
 * The dialog is held in a QPointer, which turns null once the object is deleted, and both the
 * closing checks and the cleanup go through it.
 */
#include "support/interacao.h"
#include "widgets/sobre_ux.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace qpc;
using teste::clicar;

namespace {

class DialogoSobre : public ::testing::Test {
protected:
    void SetUp() override
    {
        aplicar_tema();
        principal.show();
    }
    // A dialog already destroyed leaves the QPointer null, and deleting null does nothing; one
    // still open is deleted here, before principal goes.
    void TearDown() override { delete janela.data(); }

    void abrir()
    {
        janela = new Sobre_ux(&principal, [this](const QUrl& url) {
            pedidos.push_back(url);
            return false; // no browser: nothing to report
        });
    }
    bool fechou() { return teste::apagada(janela); }

    QWidget principal;
    QPointer<Sobre_ux> janela;
    std::vector<QUrl> pedidos;
};

// The application's font for the life of the object.
class FonteDaAplicacao {
public:
    explicit FonteDaAplicacao(int pontos)
    {
        // antes_ is initialised before this body runs, so it holds the font in use until now, and
        // the copy differs from it in point size only.
        QFont f = antes_;
        f.setPointSize(pontos);
        QApplication::setFont(f);
    }
    ~FonteDaAplicacao() { QApplication::setFont(antes_); }

private:
    QFont antes_ = QApplication::font();
};

} // namespace

TEST_F(DialogoSobre, NeverNarrowerThan600AndNotResizable)
{
    struct Caso {
        int pontos;
        bool conteudo_mais_largo;
    };
    for (const Caso c : {Caso{6, false}, Caso{40, true}}) {
        SCOPED_TRACE(c.pontos);
        // Must come before abrir(), so that the dialog is measured with this font. The dialog is
        // deleted at the end of the pass, before the destructor puts the old font back.
        FonteDaAplicacao fonte(c.pontos);
        abrir();
        EXPECT_EQ(janela->windowTitle(), "ⓘ Sobre");
        EXPECT_TRUE(janela->isWindow());
        EXPECT_EQ(QApplication::activeModalWidget(), janela.data());
        EXPECT_EQ(janela->minimumSize(), janela->maximumSize()) << "not resizable";
        EXPECT_EQ(janela->imagem2()->pixmap().size(), QSize(256, 256));
        if (c.conteudo_mais_largo) {
            EXPECT_GT(janela->width(), 600);
        } else {
            EXPECT_EQ(janela->width(), 600);
        }
        // A label narrower than its size hint would have its text cut, so the fixed width must
        // leave room for each of them.
        for (QLabel* rotulo : janela->findChildren<QLabel*>())
            EXPECT_GE(rotulo->width(), rotulo->sizeHint().width()) << rotulo->text().toStdString();
        auto* grupo = janela->findChild<QGroupBox*>();
        ASSERT_NE(grupo, nullptr);
        EXPECT_EQ(grupo->title(), "Sobre Software QPC-80");
        EXPECT_GE(grupo->width(), grupo->minimumSizeHint().width());
        delete janela.data();
    }
}

TEST_F(DialogoSobre, LinkAsksForThePageAtEveryClickAndFecharCloses)
{
    abrir();
    QPushButton* link = janela->link();
    EXPECT_EQ(link->text(), "www.example.com");
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    clicar(link);
    clicar(link);
    ASSERT_EQ(pedidos.size(), 2u);
    for (const QUrl& url : pedidos) {
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), link->text());
    }
    ASSERT_FALSE(fechou()) << "a failed request leaves the dialog open";

    clicar(teste::botao(janela, "Fechar"));
    EXPECT_TRUE(fechou());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window takes input again";
}

TEST_F(DialogoSobre, EscapeClosesAsFecharDoes)
{
    abrir();
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClick(janela, Qt::Key_Escape);
    EXPECT_TRUE(fechou());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
