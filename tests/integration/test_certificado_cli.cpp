#include "support/banco_temporario.h"
#include "support/linha_comando.h"
#include "unit/test_pdf_leitura.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using qpc::teste::PdfLido;
using ::testing::HasSubstr;

namespace {

using Saida = qpc::teste::SaidaCli;

// The certificate alone: these install folders have no register, which
// the emission would otherwise refuse to go without.
Saida rodar(const QStringList& args)
{
    return qpc::teste::rodar_cli(QStringList{"certificado", "--sem-registro"} + args);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString exemplo = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

} // namespace

TEST(CertificadoCli, WritesTheCertificateWithTheInstalledSettings)
{
    QTemporaryDir dir;
    const QString instalacao = dir.path() + "/instalacao";
    ASSERT_TRUE(QDir().mkpath(instalacao));
    ASSERT_TRUE(QFile::copy(QString(QPC80_EXEMPLOS) + "/config-exemplo.json", instalacao + "/config.json"));
    const QString pdf = dir.path() + "/certificado.pdf";

    const Saida s = rodar({exemplo, "--saida", pdf, "--pasta-instalacao", instalacao});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(), qpc::teste::como_a_cli_mostra(pdf));
    EXPECT_TRUE(QFile::exists(instalacao + "/logo.png"));
    PdfLido lido(ler(pdf));
    ASSERT_TRUE(lido.valido());
    const auto& p = lido.paginas[0];
    for (const char* t :
         {"N° 0427/2026", "Laboratório Exemplo de Metrologia", "Cliente: Indústria Exemplo S.A.",
          "Incerteza (bar)", "10,000 10,010 0,010 0,012", "N° de Série: A12.345", "Resolução: 0,01 bar",
          "10 a 12 graus de liberdade efetivos,", "aproximadamente 95,45 %.", "PADRÕES UTILIZADOS:",
          "Eng. Ana Lima", "rastreabilidade aos padrões nacionais/internacionais por meio de"})
        EXPECT_TRUE(p.contem(QString::fromUtf8(t))) << t << "\n" << p.texto().toStdString();
    // A newcomer's first certificate claims no accreditation the lab may not hold.
    for (const auto& pagina : lido.paginas)
        EXPECT_FALSE(pagina.texto().contains("acreditação"));
}

TEST(CertificadoCli, WithoutSettingsWarnsAndUsesTheDefaults)
{
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/padrao.pdf";
    const Saida s = rodar({exemplo, "--saida", pdf, "--pasta-instalacao", dir.path()});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_THAT(s.err.toStdString(), HasSubstr("Arquivo não encontrado: config.json"));
    PdfLido lido(ler(pdf));
    ASSERT_TRUE(lido.valido());
    EXPECT_TRUE(lido.paginas[0].contem("Certificado de Calibração"));
    EXPECT_TRUE(lido.paginas[0].contem("Padrão (bar) Teste (bar) Erro (bar)"));
    EXPECT_FALSE(lido.paginas[0].texto().contains("Incerteza"));
    EXPECT_FALSE(lido.paginas[0].texto().contains("Cliente"));
}

TEST(CertificadoCli, ARevisionSaysWhichCertificateItReplacesAndWhy)
{
    qpc::teste::BancoTemporario instalacao;
    instalacao.executar(qpc::teste::BancoTemporario::esquema());
    QTemporaryDir dir;
    const QString primeira = dir.path() + "/primeira.pdf";
    const QString segunda = dir.path() + "/segunda.pdf";
    const QString terceira = dir.path() + "/terceira.pdf";
    ASSERT_EQ(rodar({exemplo, "--saida", primeira, "--pasta-instalacao", instalacao.pasta()}).codigo, 0);
    const Saida s = rodar({exemplo, "--saida", segunda, "--pasta-instalacao", instalacao.pasta(), "--revisao",
                           "--motivo", "Endereço do cliente corrigido"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();

    const QByteArray bytes_primeira = ler(primeira);
    const QByteArray bytes_segunda = ler(segunda);
    EXPECT_NE(bytes_primeira, bytes_segunda);
    PdfLido lida_primeira(bytes_primeira);
    PdfLido lida_segunda(bytes_segunda);
    ASSERT_TRUE(lida_primeira.valido() && lida_segunda.valido());
    EXPECT_FALSE(lida_primeira.paginas[0].texto().contains("substitui"));
    // The date is the one printed on the certificate it replaces.
    EXPECT_TRUE(lida_segunda.paginas[0].contem("Revisão 1 — substitui o certificado N° 0427/2026 emitido em "
                                               "13/03/2026. Motivo: Endereço do cliente corrigido."))
        << lida_segunda.paginas[0].texto().toStdString();

    // The next one replaces the revision, numbered on.
    ASSERT_EQ(rodar({exemplo, "--saida", terceira, "--pasta-instalacao", instalacao.pasta(), "--revisao",
                     "--motivo", "Troca do padrão."})
                  .codigo,
              0);
    PdfLido lida_terceira(ler(terceira));
    EXPECT_TRUE(lida_terceira.paginas[0].contem("Revisão 2 — substitui o certificado N° 0427/2026 emitido em "
                                                "13/03/2026. Motivo: Troca do padrão."))
        << lida_terceira.paginas[0].texto().toStdString();
}

TEST(CertificadoCli, TheStatementOfConformityTheFileAsksForUnlessToldNotTo)
{
    QTemporaryDir dir;
    const QString com = dir.path() + "/com.pdf";
    const QString sem = dir.path() + "/sem.pdf";
    const auto certificado = [&](const QString& saida, QStringList extra) {
        return qpc::teste::rodar_cli(
            QStringList{"certificado", QString(QPC80_EXEMPLOS) + "/conformidade-exemplo.qpcx", "--saida",
                        saida, "--pasta-instalacao", dir.path(), "--sem-registro"} +
            extra);
    };
    const Saida s = certificado(com, {});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(certificado(sem, {"--sem-conformidade"}).codigo, 0);
    const QString texto_com = PdfLido(ler(com)).paginas.at(0).texto();
    const QString texto_sem = PdfLido(ler(sem)).paginas.at(0).texto();
    EXPECT_TRUE(texto_com.contains("Erro (bar) Conformidade")) << texto_com.toStdString();
    EXPECT_TRUE(texto_com.contains("DECLARAÇÃO DE CONFORMIDADE:"));
    EXPECT_TRUE(texto_com.contains("6,000 6,045 0,045 Não conforme"));
    EXPECT_FALSE(texto_sem.contains("Conformidade"));
    EXPECT_FALSE(texto_sem.contains("CONFORMIDADE"));
    EXPECT_TRUE(texto_sem.contains("6,000 6,045 0,045"));
}
