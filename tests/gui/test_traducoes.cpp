/*
 * Checks which folder the toolkit's translations come from and that the Portuguese texts then
 * reach a dialog. Translators are installed on the application object shared by the tests, so each
 * scope that installs them holds a guard that removes them at its end. Without the guard, a
 * translation could leak into a check that expects English. Both tests need Qt's Portuguese files
 * on the machine.
 */
#include "app/traducoes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

// Removes every translator installed during a test.
struct SemTraducoes {
    ~SemTraducoes()
    {
        // Finds translators as children of the application, so it also removes any that were there
        // before the guard was created.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

const QString sistema = QLibraryInfo::path(QLibraryInfo::TranslationsPath);

} // namespace

TEST(TraducoesQt, TheFolderBesideTheProgramComesBeforeTheSystemsAndAMissingOneIsSkipped)
{
    const QStringList pastas = pastas_traducoes_qt();
    ASSERT_EQ(pastas.size(), 2);
    EXPECT_EQ(pastas[0], QCoreApplication::applicationDirPath() + "/translations");
    EXPECT_EQ(pastas[1], sistema);

    QTemporaryDir vazia;
    QTemporaryDir ao_lado;
    ASSERT_TRUE(QFile::copy(sistema + "/qtbase_pt_BR.qm", ao_lado.filePath("qtbase_pt_BR.qm")));
    {
        SemTraducoes limpar;
        // The empty folder is passed over and the search stops at the first one that has the file,
        // so the returned path is the neighbouring folder and not the system's.
        EXPECT_EQ(instalar_traducoes_qt(*qApp, {vazia.path(), ao_lado.path(), sistema}), ao_lado.path());
    }
    {
        SemTraducoes limpar;
        EXPECT_EQ(instalar_traducoes_qt(*qApp, {vazia.path()}), QString());
        // With no translator installed, translate() returns the source text, which shows that a
        // failed installation leaves nothing behind.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    }
}

TEST(TraducoesQt, TheFileChooserSpeaksPortuguese)
{
    SemTraducoes limpar;
    ASSERT_FALSE(instalar_traducoes_qt(*qApp).isEmpty()) << "qt6-translations-l10n installed?";
    QFileDialog dialogo(nullptr, "Salvar");
    // The native chooser has no Qt child widgets, so its labels and buttons could not be read
    // here.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    QStringList textos;
    for (const QLabel* l : dialogo.findChildren<QLabel*>())
        textos << l->text();
    for (const QPushButton* b : dialogo.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
        textos << b->text();
    for (const char* ingles : {"Look in:", "File &name:", "&Save", "Cancel"})
        EXPECT_FALSE(textos.contains(ingles)) << ingles << ": " << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos.contains("Cancelar")) << textos.join(" | ").toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
}
