// qpc80-cli descarregar against qpc80-simulador, both as the user runs them.

#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/relogio.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <map>

namespace {

const QString bin = QPC80_BIN;

// One memory for each way a download can end. MEM1 answers well, MEM2 with far more wrong
// checksums than there are attempts, MEM3 not at all, and MEM4 with an answer cut short. MEM1's
// points mix numbers and OFF to show which pairs become rows.
const char* const CENARIO = R"({
    "memorias": {
        "MEM1": {"n_serie_ger": "QPC8001234", "validate_certificado": "15082026",
                 "pontos": [[1000, 1003], ["OFF", 2000], ["OFF", "OFF"], [5, "OFF"]]},
        "MEM2": {"validate_certificado": "15082026", "falhas": {"checksum_errado": 1000}},
        "MEM3": {"falhas": {"silencio": true}},
        "MEM4": {"validate_certificado": "15082026", "falhas": {"resposta_curta": 60}}
    }
})";

struct Saida {
    int codigo;
    QByteArray out;
    QByteArray err;
};

// Runs one of the built programs to its end. A program that crashed gives the code -1, which no
// test expects, since exitCode() means nothing then.
Saida rodar(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(bin + "/" + programa, args);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(p.waitForFinished(20000)) << programa.toStdString();
    // Windows' text-mode output ends lines with CR LF.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().replace("\r\n", "\n"), p.readAllStandardError().replace("\r\n", "\n")};
}

// Keeps a simulator process running for the length of each test. Its first line of output is the
// name of the port it serves, which the tests pass to the command with --porta.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        QFile f(pasta.filePath("cenario.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CENARIO);
        // Must come before the start below, or the simulator could read a file still partly in the
        // buffer.
        f.close();
        simulador.start(bin + "/qpc80-simulador", {"--sem-ritmo", "--cenario", f.fileName()});
        ASSERT_TRUE(simulador.waitForStarted());
        // One read may bring just part of the line, so this waits until it is complete; five
        // seconds without output end the set-up.
        while (!simulador.canReadLine())
            ASSERT_TRUE(simulador.waitForReadyRead(5000)) << simulador.readAllStandardError().toStdString();
        porta = QString::fromLocal8Bit(simulador.readLine()).trimmed();
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp has failed, so there may be no process to stop.
        if (simulador.state() == QProcess::NotRunning)
            return;
        // On Unix this sends SIGTERM, and a process killed by it counts as a crash. A normal exit
        // with code 0 therefore shows that the simulator takes the signal and ends by itself.
        simulador.terminate();
        EXPECT_TRUE(simulador.waitForFinished(5000));
        EXPECT_EQ(simulador.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(simulador.exitCode(), 0);
    }
    Saida descarregar(const QString& memoria)
    {
        return rodar("qpc80-cli", {"descarregar", "--porta", porta, "--memoria", memoria});
    }

    // Declared before the process, so the folder is removed after the process object is gone.
    QTemporaryDir pasta;
    QProcess simulador;
    QString porta;
};

} // namespace

TEST_F(Cli, DownloadPrintsTheMapAndTheRowsAsJson)
{
#ifdef _WIN32
    ASSERT_TRUE(porta.startsWith("COM")) << porta.toStdString();
#else
    ASSERT_TRUE(porta.startsWith("/dev/")) << porta.toStdString();
#endif
    const Saida s = descarregar("MEM1");
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // The ordered type keeps the keys as they were printed; the plain one sorts them, and the
    // check that "memoria" comes first would mean nothing.
    const auto j = nlohmann::ordered_json::parse(s.out.toStdString());
    EXPECT_EQ(j["dados"].begin().key(), "memoria");
    EXPECT_EQ(j["dados"]["memoria"], "MEM1");
    EXPECT_EQ(j["dados"]["unidade"], "mbar");
    // All sixteen positions are there although the scenario sets four.
    EXPECT_EQ(j["dados"]["pontos_padrao"].size(), 16u);
    // The four pairs of MEM1 give three rows: 1003 - 1000 = 3, a pair with one OFF has OFF as its
    // error, and the pair with both OFF is dropped without ending the list, since 5 comes after
    // it.
    const nlohmann::ordered_json linhas = {
        {"1000", "1003", "3", ""},
        {"OFF", "2000", "OFF", ""},
        {"5", "OFF", "OFF", ""},
    };
    EXPECT_EQ(j["linhas"], linhas);
    EXPECT_TRUE(s.err.contains("memoria: MEM1\n")) << s.err.toStdString();
}

TEST_F(Cli, SaidaWritesACalibrationFileTheProgramOpens)
{
    const QString arquivo = pasta.filePath("descarga.qpcx");
    const Saida s =
        rodar("qpc80-cli", {"descarregar", "--porta", porta, "--memoria", "MEM1", "--saida", arquivo});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const qpc::ConteudoCalibracao c = qpc::ler_arquivo_calibracao(arquivo);
    std::map<QString, QString> vars(c.ficha.begin(), c.ficha.end());
    // Counted before the lookups below, because operator[] on a map adds a key that is missing.
    EXPECT_EQ(vars.size(), 32u);
    EXPECT_EQ(vars["memoria"], "MEM1");
    EXPECT_EQ(vars["n_serie_ger"], "QPC8001234");
    // The instrument's 15082026 is stored as a date with slashes.
    EXPECT_EQ(vars["validate_certificado"], "15/08/2026");
    EXPECT_EQ(vars["data_calibracao"], qpc::formatar_data(QDate::currentDate()));
    EXPECT_EQ(vars["data_emissao"], vars["data_calibracao"]);
    // The form's other fields are in the file too, empty, so it opens like one saved from the
    // window.
    EXPECT_EQ(vars["mem_selecionada"], "");
    EXPECT_EQ(vars["nome_cliente"], "");
    ASSERT_EQ(c.linhas.size(), 3u);
    EXPECT_EQ(c.linhas[0], (QStringList{"1000", "1003", "3", ""}));
    // ler_arquivo_calibracao gives every cell back as text, so only the raw file shows that 1003
    // was written without quotes.
    EXPECT_TRUE(qpc::ler_arquivo(arquivo).contains("            1003,\n"))
        << "whole numbers stored as numbers";

    // The folder x does not exist, so the download succeeds and the writing fails.
    const Saida falha = rodar("qpc80-cli", {"descarregar", "--porta", porta, "--memoria", "MEM1", "--saida",
                                            pasta.filePath("x/y.qpcx")});
    EXPECT_EQ(falha.codigo, 5);
    EXPECT_TRUE(falha.err.contains("Erro ao gravar")) << falha.err.toStdString();
}

TEST_F(Cli, ExitCodeTellsHowTheDownloadEnded)
{
    struct Caso {
        QStringList args;
        int codigo;
        const char* erro; // part of stderr
    };
    // Code 3 is a checksum still wrong after the attempts, 4 an instrument that does not answer, 5
    // a port that cannot be opened or an answer that cannot be used, and 2 a wrong command line.
    const Caso casos[] = {
        {{"--porta", porta, "--memoria", "MEM2"}, 3, "checksum"},
        {{"--porta", porta, "--memoria", "MEM3"}, 4, "Verifique se o instrumento está ligado e inicializado"},
        {{"--porta", porta, "--memoria", "MEM4"}, 5, "Resposta incompleta"},
        {{"--porta", "/dev/nao-existe", "--memoria", "MEM1"},
         5,
         "Não foi possível abrir a porta /dev/nao-existe"},
        {{"--porta", porta, "--memoria", "MEM5"}, 2, "Memória inválida"},
        {{"--memoria", "MEM1"}, 2, "--porta"},
        {{"--porta", porta, "--memoria"}, 2, "Falta o valor de --memoria"},
        {{"--porta", porta, "--memoria", "MEM1", "--formato"}, 2, "Opção desconhecida: --formato"},
    };
    for (const Caso& c : casos) {
        const Saida s = rodar("qpc80-cli", QStringList{"descarregar"} + c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString() << "\n" << s.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(s.err).contains(QString::fromUtf8(c.erro))) << s.err.toStdString();
        // A failed download prints nothing on standard output, so a reader of the JSON cannot take
        // part of a result for a whole one.
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
    }
}

TEST_F(Cli, HelpTextsAreInPortuguese)
{
    const Saida cli = rodar("qpc80-cli", {"descarregar", "--help"});
    EXPECT_EQ(cli.codigo, 0);
    EXPECT_TRUE(cli.out.startsWith("Uso: qpc80-cli descarregar --porta")) << cli.out.toStdString();
    const Saida sim = rodar("qpc80-simulador", {"--help"});
    EXPECT_EQ(sim.codigo, 0);
    EXPECT_TRUE(sim.out.contains("pseudo-terminal")) << sim.out.toStdString();
}

#ifndef _WIN32
TEST_F(Cli, WithoutItsSerialModuleOnlyTheDownloadFailsAndSaysWhatIsMissing)
{
    // The program copied alone, without libqpc80-serial.so beside it.
    const QString copia = pasta.filePath("qpc80-cli");
    // QFile::copy keeps the permissions, so the copy can be run.
    ASSERT_TRUE(QFile::copy(bin + "/qpc80-cli", copia));
    // rodar() starts programs from the build folder, where the module is; this one starts the
    // copy.
    const auto rodar_copia = [&copia](const QStringList& args) {
        QProcess p;
        p.start(copia, args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return Saida{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                     p.readAllStandardError()};
    };
    const Saida s = rodar_copia({"descarregar", "--porta", porta, "--memoria", "MEM1"});
    EXPECT_EQ(s.codigo, 5) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains("O módulo da porta serial (" + pasta.filePath("libqpc80-serial.so").toUtf8() +
                               ") não pôde ser carregado"))
        << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
    // Help works without the module, so the module must not be needed for the program to start.
    const Saida ajuda = rodar_copia({"--help"});
    EXPECT_EQ(ajuda.codigo, 0) << ajuda.err.toStdString();
}
#endif
