// qpc80-cli certificado's failures, read back without a PDF reader so that
// they run on every platform: exit codes and UTF-8 texts.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

// Every text the tool prints is UTF-8, on a Windows console too.
Saida rodar(const QStringList& args)
{
    QProcess p;
    p.start(QString(QPC80_BIN) + "/qpc80-cli", QStringList{"certificado"} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

const QString exemplo = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

} // namespace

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
