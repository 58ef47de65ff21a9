// The main window with unsaved work: the question before it goes, the mark in
// the title, and the recent files of the options menu.

#include "app/opener.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"
#include "widgets/glifos.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

// Gives each test its own scripted dialogs, temporary folder and main window. Members are
// destroyed in reverse order, so the dialogs and the folder outlive the Opener. The window is held
// by a QPointer because closing it destroys it during the test.
class TrabalhoNaoSalvo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        root = opener.construir();
        ux = root->findChild<Principal_ux*>();
        ASSERT_NE(ux, nullptr);
        root->activateWindow();
        // The tests send Ctrl+Q and Ctrl+S, and Qt delivers window shortcuts only to the active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    }

    // Types at the cursor without clearing the field, so successive calls add up: "123" followed
    // by "4" leaves "1234".
    void digitar_no_certificado(const QString& texto)
    {
        auto* campo = root->findChild<QLineEdit*>("n_certificado");
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        teste::digitar(campo, texto);
    }

    QAction* sair() const
    {
        // Compares the whole text, built with glifo(), so the entry is found whether the icon is
        // the native symbol or its substitute.
        for (QAction* a : ux->menu_opcoes()->actions())
            if (a->text() == glifo(0xE10A) + " Sair")
                return a;
        ADD_FAILURE() << "sem Sair";
        return nullptr;
    }

    // The recent-file entries of the options menu, by the path each opens.
    QList<QAction*> recentes() const
    {
        // Recent files are told from the other entries by the path in their data. The list is read
        // afresh on each call because saving, opening and failing to open a file all change the
        // menu.
        QList<QAction*> r;
        for (QAction* a : ux->menu_opcoes()->actions())
            if (!a->data().toString().isEmpty())
                r << a;
        return r;
    }

    bool fechada() const { return teste::apagada(root); }

    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    Opener opener;
    QPointer<QWidget> root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(TrabalhoNaoSalvo, ClosingAsksAboutChangesAndTheTitleMarksThem)
{
    EXPECT_EQ(root->windowTitle(), "QPC-80 v1.0");
    digitar_no_certificado("123");
    EXPECT_EQ(root->windowTitle(), "* QPC-80 v1.0");

    // The close box, Cancelar.
    EXPECT_FALSE(root->close());
    // No answer was queued, and the scripted box then acts as Cancelar. It is recorded all the
    // same, which is how the test counts the questions.
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::pergunta_sim_nao_cancelar);
    EXPECT_EQ(dialogos.caixas[0].texto, "Você deseja salvar esses dados de calibração?");
    EXPECT_EQ(dialogos.caixas[0].dono, root.data());
    EXPECT_FALSE(fechada());

    // Ctrl+Q, Cancelar.
    QTest::keyClick(root, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].tipo, TipoCaixa::pergunta_sim_nao_cancelar);
    EXPECT_FALSE(fechada());

    // "Sair", Sim, and the Save dialog cancelled: the window stays.
    dialogos.responder(Resposta::sim);
    // Two answers are queued for one action: Sim goes to the question and the empty choice to the
    // Save dialog that follows. Cancelling the second must also cancel the closing, or the work
    // would be lost.
    dialogos.escolher(std::nullopt);
    sair()->trigger();
    EXPECT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_EQ(dialogos.escolhas.size(), 1u);
    EXPECT_FALSE(fechada());
    EXPECT_EQ(root->windowTitle(), "* QPC-80 v1.0");

    // Saved: no mark, and closing asks nothing.
    dialogos.escolher(pasta.filePath("cal.qpcx"));
    QTest::keyClick(root, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(root->windowTitle(), "QPC-80 v1.0");
    digitar_no_certificado("4");
    EXPECT_EQ(root->windowTitle(), "* QPC-80 v1.0");

    // "Sair", Sim and saved: the work is in the file and the window goes.
    dialogos.responder(Resposta::sim);
    // The new path is used although the work was already saved as cal.qpcx, so saving on the way
    // out asks for a file again.
    dialogos.escolher(pasta.filePath("cal2.qpcx"));
    sair()->trigger();
    // Three boxes came before and this closing adds one, so neither the Ctrl+S nor the typing in
    // between asked anything.
    EXPECT_EQ(dialogos.caixas.size(), 4u);
    EXPECT_TRUE(ler_arquivo(pasta.filePath("cal2.qpcx")).contains("1234"));
    // The window may be destroyed only after the event that closed it has been handled, so the
    // test waits for it instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return fechada(); }));
}

TEST_F(TrabalhoNaoSalvo, NaoClosesWithoutSavingAndNothingChangedAsksNothing)
{
    digitar_no_certificado("1");
    dialogos.responder(Resposta::nao);
    root->close();
    EXPECT_EQ(dialogos.caixas.size(), 1u);
    // Não must skip the Save dialog altogether, not merely discard its result.
    EXPECT_TRUE(dialogos.escolhas.empty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return fechada(); }));

    QPointer<QWidget> outra = opener.construir();
    // Forgets the question asked by the first window, so that an empty list afterwards speaks for
    // the second one alone.
    dialogos.caixas.clear();
    outra->close();
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return teste::apagada(outra); }));
}

TEST_F(TrabalhoNaoSalvo, TheOptionsMenuListsRecentFilesAndDropsAGoneOne)
{
    EXPECT_TRUE(recentes().isEmpty());
    const QString a = QDir::toNativeSeparators(pasta.filePath("a.qpcx"));
    const QString b = QDir::toNativeSeparators(pasta.filePath("b.qpcx"));
    // The field is not cleared between the saves, so a.qpcx holds "a" while b.qpcx holds both
    // letters. That lets the value read back later tell which file was opened.
    for (const QString& arquivo : {a, b}) {
        digitar_no_certificado(QFileInfo(arquivo).baseName());
        dialogos.escolher(arquivo);
        QTest::keyClick(root, Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_EQ(recentes().size(), 2);
    // Newest first: b was saved last and takes the first place, with 1 as its keyboard shortcut.
    EXPECT_EQ(recentes()[0]->data().toString(), b);
    EXPECT_TRUE(recentes()[0]->text().startsWith("&1")) << recentes()[0]->text().toStdString();
    EXPECT_EQ(recentes()[1]->data().toString(), a);
    EXPECT_EQ(ux->menu_opcoes()->actions().last()->text(), glifo(0xE10A) + " Sair") << "Sair stays last";

    // Picked: opened (nothing unsaved, so no question).
    recentes()[1]->trigger();
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(ux->ficha().valor("n_certificado"), "a");
    EXPECT_EQ(ux->caixa_nome_arquivo()->text(), a);
    // Opening a file moves it to the front, which pushes b to the second place. The next step
    // relies on this when it picks index 1 to reach the removed file.
    EXPECT_EQ(recentes()[0]->data().toString(), a);

    // Gone from the disk: a message naming it, and the menu drops it.
    QFile::remove(b);
    recentes()[1]->trigger();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::aviso);
    EXPECT_TRUE(dialogos.caixas[0].texto.contains(b));
    ASSERT_EQ(recentes().size(), 1);
    EXPECT_EQ(recentes()[0]->data().toString(), a);
    // The failed opening must leave the loaded work untouched, so the form still shows the value
    // from a.qpcx.
    EXPECT_EQ(ux->ficha().valor("n_certificado"), "a");
}
