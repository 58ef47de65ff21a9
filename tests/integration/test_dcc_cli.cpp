// qpc80-cli certificado --dcc: the digital certificate beside the PDF, its
// place in the register, and what keeps it from being written.

#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/linha_comando.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qpc;
using teste::BancoTemporario;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const QString exemplo = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";
const QString config_exemplo = QString(QPC80_EXEMPLOS) + "/config-exemplo.json";

// Runs xmllint on the file against the DCC schema. True needs a normal end with code 0; what
// xmllint printed is handed back in saida for the failure message.
bool valida_no_esquema(const QString& arquivo, QString* saida)
{
    const QString esquema = QStringLiteral(QPC80_ESQUEMA_DCC);
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // With --nonet xmllint may not fetch anything, so whatever the schema refers to by web address
    // has to be found through this local catalogue.
    ambiente.insert("XML_CATALOG_FILES", esquema + "/catalog.xml");
    p.setProcessEnvironment(ambiente);
    // xmllint reports errors on standard error; merging the channels brings them into the
    // readAll() below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("xmllint", {"--nonet", "--noout", "--schema", esquema + "/dcc.xsd", arquivo});
    p.waitForFinished(60000);
    *saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Keeps two folders apart: instalacao holds the configuration and the register, saidas the files
// the command writes. The emission is registered here, since --sem-registro is not passed, and the
// tests read the register back from the same folder.
class DccCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets a new register with no rows, which is why one emission must later list
        // exactly one certificate.
        instalacao.executar(BancoTemporario::esquema());
        ASSERT_TRUE(QFile::copy(config_exemplo, instalacao.pasta() + "/config.json"));
    }

    // pdf is a bare file name, placed in saidas; mais goes at the end for options such as --dcc.
    teste::SaidaCli certificado(const QString& qpcx, const QString& pdf, const QStringList& mais = {})
    {
        return teste::rodar_cli(QStringList{"certificado", qpcx, "--saida", saidas.filePath(pdf),
                                            "--pasta-instalacao", instalacao.pasta()} +
                                mais);
    }

    // The example with members of its 17025 object changed.
    QString exemplo_com(const QString& chave, const QString& valor) { return exemplo_com({{chave, valor}}); }
    // Writes to the same alterado.qpcx on each call, so a second call in one test replaces the
    // file of the first.
    QString exemplo_com(const std::vector<std::pair<QString, QString>>& membros)
    {
        QFile f(exemplo);
        f.open(QIODevice::ReadOnly);
        QJsonObject raiz = QJsonDocument::fromJson(f.readAll()).object();
        QJsonObject itens = raiz.value("itens_iso17025").toObject();
        for (const auto& [chave, valor] : membros)
            itens.insert(chave, valor);
        // value() returned a copy of the inner object, so the changed one has to be put back into
        // the root or the file would keep the old items.
        raiz.insert("itens_iso17025", itens);
        const QString caminho = saidas.filePath("alterado.qpcx");
        QFile saida(caminho);
        saida.open(QIODevice::WriteOnly);
        // The file is closed when saida goes out of scope on return, so the JSON is on disk before
        // the caller passes the path on.
        saida.write(QJsonDocument(raiz).toJson());
        return caminho;
    }

    BancoTemporario instalacao;
    QTemporaryDir saidas;
};

} // namespace

TEST_F(DccCli, TheExampleWritesAValidDccBesideThePdfAndTheRegisterKeepsItsHash)
{
    const teste::SaidaCli r = certificado(exemplo, "c.pdf", {"--dcc"});
    ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
    EXPECT_THAT(r.err.toStdString(), Not(HasSubstr("DCC:")));
    const QString xml = saidas.filePath("c.xml");
    ASSERT_TRUE(QFileInfo(xml).isFile());
    // The schema check needs both the schema and xmllint; where either is missing it is left out
    // and the rest of the test still runs.
    if (QFileInfo::exists(QStringLiteral(QPC80_ESQUEMA_DCC) + "/dcc.xsd") &&
        !QStandardPaths::findExecutable("xmllint").isEmpty()) {
        QString saida;
        EXPECT_TRUE(valida_no_esquema(xml, &saida)) << saida.toStdString();
    }

    const std::vector<CertificadoEmitido> linhas = RegistroCertificados(instalacao.pasta()).listar();
    ASSERT_EQ(linhas.size(), 1u);
    // Canonical paths make two spellings of one file compare equal. They are empty for a missing
    // file, which the isFile() check above has ruled out.
    EXPECT_EQ(QFileInfo(linhas[0].caminho_dcc).canonicalFilePath(), QFileInfo(xml).canonicalFilePath());
    EXPECT_EQ(linhas[0].sha256_dcc, sha256_arquivo(xml));
    EXPECT_EQ(verificar_integridade_dcc(linhas[0]), Integridade::integro);

    const teste::SaidaCli csv = teste::rodar_cli({"registro", "--pasta-instalacao", instalacao.pasta()});
    EXPECT_THAT(csv.out.toStdString(), HasSubstr(linhas[0].sha256_dcc.toStdString()));

    // One byte changed in the XML is reported, the PDF still whole.
    QFile f(xml);
    // A space after the last tag leaves the XML well formed, so only the stored hash can show the
    // change.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(" ");
    f.close();
    EXPECT_EQ(verificar_integridade_dcc(linhas[0]), Integridade::alterado);
    EXPECT_EQ(verificar_integridade(linhas[0]), Integridade::integro);
    // linhas still holds the row as registered, so the same row gives whole, altered and not found
    // as the file changes under it.
    QFile::remove(xml);
    EXPECT_EQ(verificar_integridade_dcc(linhas[0]), Integridade::nao_encontrado);
}

TEST_F(DccCli, WithoutTheOptionOrTheFlagNoDccIsWritten)
{
    const teste::SaidaCli r = certificado(exemplo, "c.pdf");
    ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(saidas.filePath("c.xml")));
    const std::vector<CertificadoEmitido> linhas = RegistroCertificados(instalacao.pasta()).listar();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(linhas[0].caminho_dcc.isEmpty());
    // With no DCC in the row there is no verdict at all, which differs from nao_encontrado, the
    // verdict for a registered file that has gone.
    EXPECT_FALSE(verificar_integridade_dcc(linhas[0]));
}

TEST_F(DccCli, AMissingRequiredItemIsNamedAndNoDccIsWritten)
{
    // A lone space, not an empty text: a blank value must count as missing too.
    const QString sem_email = exemplo_com("email_cliente", " ");
    const teste::SaidaCli estrito = certificado(sem_email, "a.pdf", {"--dcc", "--estrito"});
    // The missing item counts as one of the checks, so --estrito refuses the PDF as well, with the
    // same code 6 as for the certificate's own notes.
    EXPECT_EQ(estrito.codigo, 6);
    EXPECT_THAT(estrito.err.toStdString(), HasSubstr("DCC: falta o e-mail do cliente"));
    EXPECT_FALSE(QFileInfo::exists(saidas.filePath("a.pdf")));

    // Without --estrito the certificate stands, without its DCC.
    const teste::SaidaCli r = certificado(sem_email, "b.pdf", {"--dcc"});
    EXPECT_EQ(r.codigo, 0) << r.err.toStdString();
    EXPECT_THAT(r.err.toStdString(), HasSubstr("DCC: falta o e-mail do cliente"));
    EXPECT_TRUE(QFileInfo::exists(saidas.filePath("b.pdf")));
    EXPECT_FALSE(QFileInfo::exists(saidas.filePath("b.xml")));
}
