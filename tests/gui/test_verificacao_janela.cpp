#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"
#include "widgets/util_ux.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qpc;
using ::testing::HasSubstr;

namespace {

// The main window over an install folder whose config.json sends the
// certificates to `destino`, with a client database for the register.
class VerificacaoNaJanela : public ::testing::Test {
protected:
    void SetUp() override
    {
        instalacao.executar(teste::BancoTemporario::esquema());
        definir_local_instalado(instalacao.pasta());
        configurar_pasta(certificados.path());
        ux = new Principal_ux(&root, aplicar_tema());
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    }
    void TearDown() override { definir_local_instalado(QString()); }

    void configurar_pasta(const QString& pasta) { instalacao.configurar_pasta_certificados(pasta); }
    void preencher_certo()
    {
        ux->ficha().definir("n_certificado", "0427/2026");
        ux->ficha().definir("validate_certificado", "01/01/2027");
        ux->ficha().definir("n_serie", "A12.345");
        ux->resultados().adicionar_linha({"1.000", "1.003", "0.003", ""});
    }
    QStringList certificados_gravados(const QString& pasta) const
    {
        return QDir(pasta).entryList({"*.pdf"}, QDir::Files);
    }

    teste::RelogioFixo relogio{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    teste::DialogosRoteirizados dialogos;
    teste::BancoTemporario instalacao;
    QTemporaryDir certificados;
    QWidget root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(VerificacaoNaJanela, OneBoxListsWhatLooksWrongAndCancelWritesNothing)
{
    ux->ficha().definir("data_emissao", "04/03/2026");
    ux->ficha().definir("validate_certificado", "01/03/2026");
    ux->ficha().definir("resp_tecnico", "Ω-10");
    ux->resultados().adicionar_linha({"2.001", "2.004", "0.001", ""});

    dialogos.apertar("Cancelar");
    QTest::keyClick(&root, Qt::Key_F5);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    const auto& caixa = dialogos.caixas[0];
    EXPECT_EQ(caixa.tipo, TipoCaixa::aviso);
    EXPECT_EQ(caixa.dono, &root);
    EXPECT_EQ(caixa.titulo, "Verificação do certificado");
    EXPECT_EQ(caixa.botoes, (QStringList{"Emitir assim mesmo", "Cancelar"}));
    for (const char* parte : {"N° Certificado está vazio.", "Data de Emissão (04/03/2026) é anterior",
                              "O certificado do gerador venceu em 01/03/2026",
                              "Linha 1: Erro \"0.001\" não confere", "Resp. Técnico tem \"Ω\""})
        EXPECT_THAT(caixa.texto.toStdString(), HasSubstr(parte));
    EXPECT_TRUE(certificados_gravados(certificados.path()).isEmpty());
}

TEST_F(VerificacaoNaJanela, EmitAnywayWritesTheCertificate)
{
    ux->ficha().definir("n_certificado", "0427/2026");
    dialogos.apertar("Emitir assim mesmo");
    QTest::keyClick(&root, Qt::Key_F5);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_THAT(dialogos.caixas[0].texto.toStdString(), HasSubstr("A tabela de resultados não tem linhas."));
    EXPECT_EQ(certificados_gravados(certificados.path()), QStringList{"2026-03-05_14-07-09.pdf"});
}

TEST_F(VerificacaoNaJanela, AMissingFolderNamesThePathAndOffersAnotherPlace)
{
    preencher_certo();
    const QString sumida = certificados.filePath("sumida");
    configurar_pasta(sumida);
    const QString alvo = QDir::toNativeSeparators(sumida + "/2026-03-05_14-07-09.pdf");

    // Cancel: nothing written, the box keeps the system's own text and adds
    // where it could not write.
    QTest::keyClick(&root, Qt::Key_F5);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
    EXPECT_EQ(dialogos.caixas[0].titulo, "");
    EXPECT_EQ(dialogos.caixas[0].botoes, (QStringList{"Escolher outro lugar", "Cancelar"}));
    EXPECT_THAT(dialogos.caixas[0].texto.toStdString(), HasSubstr("[Errno 2]"));
    EXPECT_THAT(
        dialogos.caixas[0].texto.toStdString(),
        HasSubstr(QString("Não foi possível gravar o certificado em \"%1\". A pasta \"%2\" não existe.")
                      .arg(alvo, QDir::toNativeSeparators(sumida))
                      .toStdString()));
    EXPECT_TRUE(dialogos.escolhas.empty());

    // Another place: the chooser, then the file there.
    dialogos.caixas.clear();
    dialogos.apertar("Escolher outro lugar");
    const QString escolhido = certificados.filePath("outro.pdf");
    dialogos.escolher(escolhido);
    QTest::keyClick(&root, Qt::Key_F5);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    ASSERT_EQ(dialogos.escolhas.size(), 1u);
    EXPECT_EQ(dialogos.escolhas[0].tipo, teste::EscolhaMostrada::salvar);
    EXPECT_EQ(certificados_gravados(certificados.path()), QStringList{"outro.pdf"});
}
