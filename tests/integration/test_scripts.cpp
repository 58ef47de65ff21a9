/*
 * Runs the first-start script and a build dry run as child processes, then judges them by exit
 * code, by the files left behind or by the printed commands. Needs bash and cmake on the path.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString raiz = QString(QPC80_EXEMPLOS) + "/..";

// A file that cannot be opened reads as empty, so a build folder without a cache skips the target
// test below.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int configuracao_inicial(const QString& pasta)
{
    QProcess p;
    p.start("bash", {raiz + "/scripts/configuracao-inicial.sh", pasta});
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.exitCode();
}

} // namespace

TEST(Scripts, FirstStartCopiesTheExampleSettingsButNeverOverAnExistingFile)
{
    QTemporaryDir pasta;
    const QString config = pasta.filePath("config.json");
    ASSERT_EQ(configuracao_inicial(pasta.path()), 0);
    EXPECT_EQ(ler(config), ler(QString(QPC80_EXEMPLOS) + "/config-exemplo.json"));

    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"meu\": 1}");
    // Closing flushes the text to disk before the script looks at the file.
    f.close();
    ASSERT_EQ(configuracao_inicial(pasta.path()), 0);
    EXPECT_EQ(ler(config), "{\"meu\": 1}");
}

TEST(Scripts, TheProgramTargetBuildsNoTestNorTool)
{
    const QString build = QString(QPC80_BIN) + "/..";
    if (!ler(build + "/CMakeCache.txt").contains("CMAKE_GENERATOR:INTERNAL=Unix Makefiles"))
        GTEST_SKIP() << "the dry run below reads make's output";
    // make's dry run walks every target the program's target depends on.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // What follows "--" goes to make itself, where -n prints the commands without running them.
    p.start("cmake", {"--build", build, "--target", "programa", "--", "-n"});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromLocal8Bit(p.readAll());
    // These must appear, or an empty output would pass the absence checks below.
    for (const char* alvo : {"src/app/CMakeFiles/qpc80.dir", "CMakeFiles/banco_clientes.dir"})
        EXPECT_TRUE(saida.contains(alvo)) << alvo;
    for (const char* alvo : {"tests/CMakeFiles/", "qpc80-cli.dir", "qpc80-simulador.dir", "bench/"})
        EXPECT_FALSE(saida.contains(alvo)) << alvo;
}
