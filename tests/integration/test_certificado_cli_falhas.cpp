// qpc80-cli certificado's failures, read back without a PDF reader so that
// they run on every platform: exit codes and UTF-8 texts.

#include "support/linha_comando.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

using Saida = qpc::teste::SaidaCli;

// The certificate alone: these install folders have no register, which
// the emission would otherwise refuse to go without.
Saida rodar(const QStringList& args)
{
    // The fixed words go first, so {"--help"} runs as "certificado --sem-registro --help" and a
    // test's own list needs just the file and its options.
    return qpc::teste::rodar_cli(QStringList{"certificado", "--sem-registro"} + args);
}

const QString exemplo = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

} // namespace

// Two kinds of failure share the table: exit code 1 for a run that could not read or write a file,
// 2 for a command line that is incomplete or has an unknown option.
TEST(CertificadoCli, FailuresExitNonZeroWithTheirText)
{
    QTemporaryDir dir;
    // One target for the whole table, so a PDF left behind by one row would also show up in the
    // check of the rows after it.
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
        // EXPECT lets the loop go on after a bad row, so the joined arguments are printed to tell
        // which row failed.
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_THAT(s.err.toStdString(), HasSubstr(c.texto)) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // Help that was asked for is a success: code 0 and the text on standard output, where the rows
    // above look for theirs on standard error.
    const Saida ajuda = rodar({"--help"});
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_THAT(ajuda.out.toStdString(), HasSubstr("Uso: qpc80-cli certificado ARQUIVO.qpcx --saida"));
}

// The same faulty file goes through twice, strict first. Both runs name the same PDF, so the check
// that the strict run wrote nothing holds only while it comes before the run that does write.
TEST(CertificadoCli, ChecksGoToStandardErrorAndStrictRefuses)
{
    QTemporaryDir dir;
    const QString calibracao = dir.path() + "/falhas.qpcx";
    QFile f(calibracao);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"tb": [["2.001", "2.004", "0.001", ""]],
               "tk_vars": {"data_calibracao": "X", "data_emissao": "05/03/2026",
                           "resp_tecnico": "\u2264 10"}})");
    // Closing flushes the text, so the command finds the whole file.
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
    // Standard output carries the PDF's path and nothing else, so a script can take it as it is
    // even when there are notes.
    EXPECT_EQ(segue.out.trimmed(), qpc::teste::como_a_cli_mostra(pdf));
    // Both runs must show all four notes: --estrito changes what follows the checks, not how many
    // of them are reported.
    for (const Saida& s : {estrito, segue})
        for (const QString& a : avisos)
            EXPECT_THAT(s.err.toStdString(), HasSubstr(a.toStdString()));

    // Nothing wrong: strict writes and says nothing of checks.
    const Saida exemplo_estrito =
        rodar({exemplo, "--saida", pdf, "--pasta-instalacao", dir.path(), "--estrito"});
    // The PDF is already there from the run before, so its existence would prove nothing here; the
    // exit code and the absence of "Confira" are what count.
    EXPECT_EQ(exemplo_estrito.codigo, 0) << exemplo_estrito.err.toStdString();
    EXPECT_FALSE(exemplo_estrito.err.contains("Confira"));
}

// The checks come first: their notes before a composition failure, and
// --estrito stops before composing at all.
TEST(CertificadoCli, ChecksComeBeforeAFailedComposition)
{
    QTemporaryDir dir;
    const QString calibracao = dir.path() + "/falhas.qpcx";
    QFile f(calibracao);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"tb": [], "tk_vars": {"data_calibracao": "X"}})");
    f.close();
    QFile config(dir.path() + "/config.json");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // This folder is also the one given as --pasta-instalacao, so the size of 500 reaches the
    // composition and makes it fail, while the bad date in the calibration file gives the checks
    // something to report.
    config.write(R"({"tk_vars": {"tam_txt": 500}})");
    config.close();
    const QString pdf = dir.path() + "/c.pdf";
    const std::string aviso = "Data de Calibração \"X\" não é uma data válida";
    const std::string falha = "Tamanho do título fora do intervalo: 500";

    const Saida segue = rodar({calibracao, "--saida", pdf, "--pasta-instalacao", dir.path()});
    EXPECT_EQ(segue.codigo, 1);
    const std::string err = segue.err.toStdString();
    // Both texts must be present before their positions are compared: find() gives npos, the
    // largest value, for a missing text, and a missing falha would then pass as coming later.
    ASSERT_THAT(err, HasSubstr(aviso));
    ASSERT_THAT(err, HasSubstr(falha));
    EXPECT_LT(err.find(aviso), err.find(falha));

    const Saida estrito = rodar({calibracao, "--saida", pdf, "--pasta-instalacao", dir.path(), "--estrito"});
    // A strict refusal has its own code, 6, apart from the 1 of the failed composition above.
    EXPECT_EQ(estrito.codigo, 6);
    EXPECT_THAT(estrito.err.toStdString(), HasSubstr("Certificado não gravado (--estrito)."));
    // The size of 500 is still in config.json, so the absence of its message shows that the
    // composition was not reached.
    EXPECT_THAT(estrito.err.toStdString(), ::testing::Not(HasSubstr(falha)));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(CertificadoCli, AFolderThatIsNotThereIsNamed)
{
    QTemporaryDir dir;
    const QString alvo = dir.path() + "/sem/pasta/x.pdf";
    const Saida s = rodar({exemplo, "--saida", alvo, "--pasta-instalacao", dir.path()});
    EXPECT_EQ(s.codigo, 1);
    // The two-argument arg() fills %1 and %2 in one pass, so a "%2" inside the first path would
    // not be replaced in turn. The paths are expected with the platform's own separators.
    EXPECT_THAT(
        s.err.toStdString(),
        HasSubstr(
            QString("Não foi possível gravar o certificado em \"%1\". A pasta \"%2\" não existe.")
                .arg(QDir::toNativeSeparators(alvo), QDir::toNativeSeparators(dir.path() + "/sem/pasta"))
                .toStdString()));
}
