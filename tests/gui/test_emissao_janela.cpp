#include "app/principal.h"
#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "core/registro.h"
#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;

namespace {

QStringList textos_toast()
{
    QStringList r;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text().startsWith("Certificado salvo em: ") || l->text() == "Clique aqui para abrir")
                r << l->text();
    return r;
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
    ux->registro().definir("nome_cliente", "A & B <Ltda>");
    // A certificate the checks find nothing wrong with: no box at all.
    ux->registro().definir("n_certificado", "123/26");
    ux->registro().definir("validate_certificado", "05/03/2027");
    ux->resultados().adicionar_linha({"1.000", "1.003", "0.003", ""});

    QTest::keyClick(&root, Qt::Key_F5);
    EXPECT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
    const QString esperado = certificados.path() + "/2026-03-05_14-07-09.pdf";
    EXPECT_TRUE(QFileInfo::exists(esperado)) << QDir(certificados.path()).entryList().join(",").toStdString();
    // Shown with the system's separators (Windows: backslashes).
    EXPECT_EQ(textos_toast(), (QStringList{"Certificado salvo em: " + QDir::toNativeSeparators(esperado),
                                           "Clique aqui para abrir"}));
    const std::vector<CertificadoEmitido> registrados = RegistroCertificados(instalacao.pasta()).listar();
    ASSERT_EQ(registrados.size(), 1u);
    EXPECT_EQ(registrados[0].caminho_pdf, QDir::toNativeSeparators(esperado));
    EXPECT_EQ(registrados[0].nome_cliente, "A & B <Ltda>");
    definir_local_instalado(QString());
}
