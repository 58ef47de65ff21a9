/*
 * Checks what the main window does when a certificate is emitted: F5 writes a PDF into the
 * configured folder, announces it in a toast and records it in the registry, and a click on the
 * toast opens the PDF or tells why it did not open. The first test follows the whole path over a
 * temporary database. The second calls avisar_certificado directly and replaces the function that
 * opens the URL, so no real viewer starts. Both find the toast by its label texts among the
 * application's top-level widgets.
 */
#include "app/principal.h"
#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qpc;

namespace {

// Gathers both kinds of toast label from every window, so a second toast would show up as extra
// entries in the comparison.
QStringList textos_toast()
{
    QStringList r;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text().startsWith("Certificado salvo em: ") || l->text() == "Clique aqui para abrir")
                r << l->text();
    return r;
}

// The message of the toast shown for `caminho`.
QLabel* rotulo_do_toast(const QString& caminho)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QList<QLabel*> rotulos = w->findChildren<QLabel*>();
        // Several toasts may exist at once. The label with the path tells whether this window is
        // the wanted one; the label to click has the same text in all of them.
        const bool deste = std::any_of(rotulos.begin(), rotulos.end(), [&](const QLabel* l) {
            return l->text() == "Certificado salvo em: " + QDir::toNativeSeparators(caminho);
        });
        // A toast that is hidden but not yet destroyed counts as gone. The null result serves both
        // waits of the click test: for the toast to appear and for it to leave.
        for (QLabel* l : rotulos)
            if (deste && l->text() == "Clique aqui para abrir" && l->isVisible())
                return l;
    }
    return nullptr;
}

} // namespace

TEST(EmissaoNaJanela, F5WritesTheCertificateIntoTheFolderAndShowsTheToast)
{
    teste::RelogioFixo relogio{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    teste::DialogosRoteirizados dialogos;
    teste::BancoTemporario instalacao;
    instalacao.executar(teste::BancoTemporario::esquema());
    QTemporaryDir certificados;
    definir_local_instalado(instalacao.pasta());
    instalacao.configurar_pasta_certificados(certificados.path());

    QWidget root;
    auto* ux = new Principal_ux(&root, aplicar_tema());
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Characters that markup would treat specially; the registry must give the name back
    // unchanged.
    ux->ficha().definir("nome_cliente", "A & B <Ltda>");
    // A certificate the checks find nothing wrong with: no box at all.
    ux->ficha().definir("n_certificado", "123/26");
    ux->ficha().definir("validate_certificado", "05/03/2027");
    ux->ficha().definir("n_serie", "A12.345");
    ux->resultados().adicionar_linha({"1.000", "1.003", "0.003", ""});

    QTest::keyClick(&root, Qt::Key_F5);
    EXPECT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
    // The fixed clock's 2026-03-05 14:07:09 makes the file name.
    const QString esperado = certificados.path() + "/2026-03-05_14-07-09.pdf";
    EXPECT_TRUE(QFileInfo::exists(esperado)) << QDir(certificados.path()).entryList().join(",").toStdString();
    // Shown with the system's separators (Windows: backslashes).
    EXPECT_EQ(textos_toast(), (QStringList{"Certificado salvo em: " + QDir::toNativeSeparators(esperado),
                                           "Clique aqui para abrir"}));
    // Read back through a separate registry object on the same folder, so the row must have
    // reached the database.
    const std::vector<CertificadoEmitido> registrados = RegistroCertificados(instalacao.pasta()).listar();
    ASSERT_EQ(registrados.size(), 1u);
    EXPECT_EQ(registrados[0].caminho_pdf, QDir::toNativeSeparators(esperado));
    EXPECT_EQ(registrados[0].nome_cliente, "A & B <Ltda>");
    definir_local_instalado(QString());
}

TEST(EmissaoNaJanela, AToastClickThatNoProgramTakesSaysSoWithThePath)
{
    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    const QString pdf = pasta.path() + "/certificado.pdf";
    // An empty file is enough, since only its existence counts and the opener is replaced below.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QWidget root;
    auto* ux = new Principal_ux(&root, aplicar_tema());
    root.show();
    struct Caso {
        bool abre;
        QString caminho;
        QString texto; // empty: no box
    };
    // An opener that succeeds, one that refuses an existing file, and a missing file. In the last,
    // abre is true so that the box can't come from a refusal by the opener.
    const Caso casos[] = {
        {true, pdf, {}},
        {false, pdf, "Nenhum programa abriu o arquivo:\n" + QDir::toNativeSeparators(pdf)},
        {true, pasta.path() + "/apagado.pdf",
         "Arquivo não encontrado:\n" + QDir::toNativeSeparators(pasta.path() + "/apagado.pdf")},
    };
    for (const Caso& c : casos) {
        QList<QUrl> pedidos;
        // Set again on each turn, because the function refers to the pedidos and c of this turn.
        ux->definir_abrir_url([&](const QUrl& u) {
            pedidos << u;
            return c.abre;
        });
        dialogos.caixas.clear();
        ux->avisar_certificado(c.caminho);
        QLabel* toast = nullptr;
        // The wait also stores the label it found, which the click then uses.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (toast = rotulo_do_toast(c.caminho)) != nullptr; }));
        QTest::mouseClick(toast, Qt::LeftButton);
        if (c.texto.isEmpty()) {
            EXPECT_TRUE(dialogos.caixas.empty()) << c.caminho.toStdString();
            EXPECT_EQ(pedidos, QList<QUrl>{QUrl::fromLocalFile(c.caminho)});
        } else {
            // Asserted before the box is read, as the lines below index it.
            ASSERT_EQ(dialogos.caixas.size(), 1u) << c.texto.toStdString();
            EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
            EXPECT_EQ(dialogos.caixas[0].dono, &root);
            EXPECT_EQ(dialogos.caixas[0].titulo, "Abrir PDF");
            EXPECT_EQ(dialogos.caixas[0].texto, c.texto);
        }
        // The toast fades out as usual.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rotulo_do_toast(c.caminho) == nullptr; }, 3000));
    }
}
