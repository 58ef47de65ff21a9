/*
 * Opens the report settings, the about window and the client screen from the main window and
 * checks that each responds, the first two as modal windows. The installation folder is empty on
 * purpose: the settings must report the missing config.json and the client screen the database it
 * can't open. Each dialog is looked for among the visible top-level widgets.
 */
#include "app/principal_ux.h"
#include "certificate_ux/conf_relatorio_ux.h"
#include "core/arquivos.h"
#include "registry_ux/clientes_ux.h"
#include "support/dialogos_roteirizados.h"
#include "widgets/sobre_ux.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

// Hidden windows are skipped, so one that was closed but not yet destroyed is not taken for an
// open one. Null lets the caller keep polling.
template <typename T> T* janela_aberta()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<T*>(w); j && j->isVisible())
            return j;
    return nullptr;
}

// Matched by its ending, because the menu texts begin with an icon character.
QAction* entrada(QMenu* menu, const QString& final)
{
    for (QAction* a : menu->actions())
        if (a->text().endsWith(final))
            return a;
    return nullptr;
}

} // namespace

TEST(JanelaDialogos, ToolbarOpensTheSettingsAboutAndClientDialogsAsModalWindows)
{
    teste::DialogosRoteirizados dialogos;
    QTemporaryDir instalacao;
    definir_local_instalado(instalacao.path());
    QWidget root;
    auto* ux = new Principal_ux(&root, aplicar_tema());
    root.show();

    QAction* configuracoes = entrada(ux->menu_opcoes(), "Configurações de Relatório");
    ASSERT_NE(configuracoes, nullptr);
    configuracoes->trigger();
    Relatorio_ux* relatorio = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (relatorio = janela_aberta<Relatorio_ux>()) != nullptr; }, 2000));
    EXPECT_TRUE(relatorio->isModal() || relatorio->windowModality() != Qt::NonModal);
    ASSERT_FALSE(dialogos.caixas.empty());
    EXPECT_EQ(dialogos.caixas[0].texto, "Arquivo não encontrado: config.json");
    relatorio->close();

    QAction* sobre = entrada(ux->menu_opcoes(), "Sobre...");
    ASSERT_NE(sobre, nullptr);
    sobre->trigger();
    Sobre_ux* janela_sobre = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (janela_sobre = janela_aberta<Sobre_ux>()) != nullptr; }, 2000));
    EXPECT_NE(janela_sobre->windowModality(), Qt::NonModal);
    janela_sobre->close();

    QPushButton* clientes = nullptr;
    for (QPushButton* b : root.findChildren<QPushButton*>())
        if (b->toolTip() == "Tela de Clientes")
            clientes = b;
    ASSERT_NE(clientes, nullptr);
    // The settings dialog left its own box here, which would end the wait below at once.
    dialogos.caixas.clear();
    clientes->click();
    // No database in this folder: the dialog opens and titles its box with
    // the engine's text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogos.caixas.empty(); }, 2000));
    EXPECT_EQ(dialogos.caixas[0].titulo, "unable to open database file");
    // The location outlives this test, so it is emptied for the next.
    definir_local_instalado(QString());
}
