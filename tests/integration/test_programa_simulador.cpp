// The program as the user starts it in simulated mode: it finds the
// simulated calibrator, downloads a memory into the window and pictures it.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramaSimulador, DownloadsAMemoryIntoTheWindowAndPicturesIt)
{
    struct Caso {
        QString simulador;
        QString memoria;
        const char* linha_do_despejo; // what the driver printed for the memory
    };
    const Caso casos[] = {
        {"--simulador", "MEM2", "tag_procedimento: PROC-MEM2"},
        {"--simulador=" QPC80_EXEMPLOS "/simulador_transmissor_psi.json", "MEM1", "20ma: 20.0"},
    };
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const Caso& c : casos) {
        const QString imagem = pasta.filePath("janela.png");
        QFile::remove(imagem);
        QProcess p;
        p.start(QPC80_BIN "/qpc80", {c.simulador, "--descarregar=" + c.memoria, "--captura=" + imagem});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.simulador.toStdString();
        const QByteArray saida = p.readAllStandardOutput();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.simulador.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(saida.contains(("memoria: " + c.memoria).toUtf8())) << saida.toStdString();
        EXPECT_TRUE(saida.contains(c.linha_do_despejo)) << saida.toStdString();
        EXPECT_FALSE(QImage(imagem).isNull()) << c.simulador.toStdString();
    }
}
