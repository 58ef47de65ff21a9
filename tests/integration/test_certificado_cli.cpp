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

Saida rodar(const QStringList& args)
{
    return qpc::teste::rodar_cli(QStringList{"certificado"} + args);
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
    EXPECT_EQ(s.out.trimmed(), pdf);
    EXPECT_TRUE(QFile::exists(instalacao + "/logo.png"));
    PdfLido lido(ler(pdf));
    ASSERT_TRUE(lido.valido());
    const auto& p = lido.paginas[0];
    for (const char* t :
         {"N° 0427/2026", "Laboratório Exemplo de Metrologia", "Cliente: Indústria Exemplo S.A.",
          "Incerteza (bar)", "10,000 10,010 0,010 0,020", "N° de Série: A12.345", "Resolução: 0,1 bar",
          "PADRÕES UTILIZADOS:", "Eng. Ana Lima"})
        EXPECT_TRUE(p.contem(QString::fromUtf8(t))) << t << "\n" << p.texto().toStdString();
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

TEST(CertificadoCli, FailuresExitNonZeroWithTheirText)
{
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/x.pdf";
    const struct {
        QStringList args;
        int codigo;
        const char* texto;
    } casos[] = {
        {{dir.path() + "/nao-existe.qpcx", "--saida", pdf, "--pasta-instalacao", dir.path()},
         1,
         "nao-existe.qpcx"},
        {{exemplo, "--saida", dir.path() + "/sem/pasta/x.pdf", "--pasta-instalacao", dir.path()}, 1, "Errno"},
        {{exemplo}, 2, "Falta --saida."},
        {{exemplo, "--saida"}, 2, "Falta o valor de --saida."},
        {{exemplo, "--saida", pdf, "--outra"}, 2, "Opção desconhecida: --outra"},
    };
    for (const auto& c : casos) {
        const Saida s = rodar(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_THAT(s.err.toStdString(), HasSubstr(c.texto)) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    const Saida ajuda = rodar({"--help"});
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_THAT(ajuda.out.toStdString(), HasSubstr("Uso: qpc80-cli certificado ARQUIVO.qpcx --saida"));
}

TEST(CertificadoCli, ChecksGoToStandardErrorAndStrictRefuses)
{
    QTemporaryDir dir;
    const QString calibracao = dir.path() + "/falhas.qpcx";
    QFile f(calibracao);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"tb": [["2.001", "2.004", "0.001", ""]],
               "tk_vars": {"data_calibracao": "X", "data_emissao": "05/03/2026",
                           "resp_tecnico": "\u2264 10"}})");
    f.close();
    const QStringList avisos = {"N° Certificado está vazio.",
                                "Data de Calibração \"X\" não é uma data válida (dd/mm/aaaa).",
                                "Linha 1: Erro \"0.001\" não confere", "Resp. Técnico tem \"≤\""};
    const QString pdf = dir.path() + "/c.pdf";

    const Saida estrito = rodar({calibracao, "--saida", pdf, "--pasta-instalacao", dir.path(), "--estrito"});
    EXPECT_NE(estrito.codigo, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_THAT(estrito.err.toStdString(), HasSubstr("--estrito"));

    const Saida segue = rodar({calibracao, "--saida", pdf, "--pasta-instalacao", dir.path()});
    EXPECT_EQ(segue.codigo, 0) << segue.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(segue.out.trimmed(), pdf);
    for (const Saida& s : {estrito, segue})
        for (const QString& a : avisos)
            EXPECT_THAT(s.err.toStdString(), HasSubstr(a.toStdString()));

    // Nothing wrong: strict writes and says nothing of checks.
    const Saida exemplo_estrito =
        rodar({exemplo, "--saida", pdf, "--pasta-instalacao", dir.path(), "--estrito"});
    EXPECT_EQ(exemplo_estrito.codigo, 0) << exemplo_estrito.err.toStdString();
    EXPECT_FALSE(exemplo_estrito.err.contains("Confira"));
}

TEST(CertificadoCli, AFolderThatIsNotThereIsNamed)
{
    QTemporaryDir dir;
    const QString alvo = dir.path() + "/sem/pasta/x.pdf";
    const Saida s = rodar({exemplo, "--saida", alvo, "--pasta-instalacao", dir.path()});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_THAT(
        s.err.toStdString(),
        HasSubstr(QString("Não foi possível gravar o certificado em \"%1\". A pasta \"%2\" não existe.")
                      .arg(alvo, dir.path() + "/sem/pasta")
                      .toStdString()));
}
