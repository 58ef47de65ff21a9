/*
 * Checks the core helpers the rest of the program builds on: a calibration record that signals
 * changes, table cells read back from text, whole-file writes, the install folder and its Windows
 * mutex, and output to a stream that is no console. Cells go from text through ler_celula or
 * ler_linha into a Matriz, which formatar_matriz prints. Most tests work on their own temporary
 * data, but the working folder and the mutex belong to the whole process, so the tests touching
 * them depend on what ran before. Those that ask for the program's path need a QCoreApplication to
 * exist already.
 */
#include "core/arquivos.h"
#include "core/celula.h"
#include "core/console.h"
#include "core/ficha_calibracao.h"
#include "core/instalacao_em_uso.h"
#include "core/windows_sem_macros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qpc;

TEST(FichaCalibracao, HasTheThirtyTwoKeysInOrderAndNotifiesOnlyOnChange)
{
    FichaCalibracao r;
    ASSERT_EQ(FichaCalibracao::chaves().size(), 32);
    EXPECT_EQ(FichaCalibracao::chaves().first(), "mem_selecionada");
    EXPECT_EQ(FichaCalibracao::chaves().last(), "endereco_solicitante");
    for (const QString& k : FichaCalibracao::chaves())
        EXPECT_EQ(r.valor(k), "");

    // The spy has to be connected before the first definir, or that change would go uncounted. The
    // second definir repeats the value and must stay silent, hence a count of 1.
    QSignalSpy espiao(&r.campo("unidade"), &ValorTexto::alterado);
    r.definir("unidade", "bar");
    r.definir("unidade", "bar");
    EXPECT_EQ(espiao.count(), 1);
    EXPECT_EQ(r.valor("unidade"), "bar");
    // An unknown key throws instead of creating a field, so a misspelt key can't pass unnoticed.
    EXPECT_THROW(r.campo("nao_existe"), std::out_of_range);
}

TEST(ValorCelula, ReadBackTurnsWholeNumbersIntoIntegers)
{
    struct Caso {
        const char* texto;
        bool inteiro;
        const char* lido;
    };
    // Whole numbers lose blanks, a plus sign and leading zeros, and "-0" becomes "0". Other text
    // comes back as it was, so "1.50" keeps its last zero. The 23-digit number doesn't fit in 64
    // bits, so its digits have to be handled as text.
    const Caso casos[] = {
        {"007", true, "7"},
        {"-3", true, "-3"},
        {" 12 ", true, "12"},
        {"+5", true, "5"},
        {"-0", true, "0"},
        {"000", true, "0"},
        {"1.50", false, "1.50"},
        {"OFF", false, "OFF"},
        {"", false, ""},
        {"-", false, "-"},
        {"1 2", false, "1 2"},
        {"12345678901234567890123", true, "12345678901234567890123"},
        // Every blank the read-back allows, on both sides.
        {"\t\n\v\f\r 42\r\f\v\n\t", true, "42"},
        {"\f-7\f", true, "-7"},
    };
    for (const Caso& c : casos) {
        const ValorCelula lida = ler_celula(c.texto);
        EXPECT_EQ(lida.inteiro, c.inteiro) << c.texto;
        EXPECT_EQ(lida.texto, c.lido) << c.texto;
    }
}

TEST(ValorCelula, MatrixFormatQuotesTextAndLeavesIntegersBare)
{
    EXPECT_EQ(formatar_matriz({}), "[]");
    // "1.5" is quoted like a word because only whole numbers are printed bare, and the quote in
    // it's gets a backslash.
    const Matriz m = {ler_linha({"1000", "1003", "3", ""}), ler_linha({"1.5", "OFF", "it's", "x"})};
    EXPECT_EQ(formatar_matriz(m), "[[1000, 1003, 3, ''], ['1.5', 'OFF', 'it\\'s', 'x']]");
}

TEST(Arquivos, AtomicWriteReplacesWholeOrLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("a.txt");
    gravar_atomico(alvo, "primeiro");
    gravar_atomico(alvo, "segundo");
    EXPECT_EQ(ler_arquivo(alvo), "segundo");

    try {
        gravar_atomico(dir.filePath("falta/b.txt"), "x");
        FAIL() << "a write into a missing folder must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_FALSE(QString(e.what()).isEmpty());
    }
    EXPECT_THROW(ler_arquivo(dir.filePath("nao_existe")), std::runtime_error);
    // After one replacement and one refused write the folder lists a.txt alone, so no visible
    // temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

// A folder that takes no new file, as a read-only install folder: the text
// is the refusal of the call that failed, never an error an earlier look-up
// left behind ("No such file or directory" was seen on Windows). The
// kernel's /sys takes no file even from root; under Wine it is Z:/sys.
TEST(Arquivos, AFolderThatTakesNoFileReportsTheRefusal)
{
#ifdef _WIN32
    const QString pasta = "Z:/sys/kernel";
#else
    const QString pasta = "/sys/kernel";
#endif
    // Without this folder the write would fail because the path is missing, which is a different
    // error from the refusal tested here.
    if (!QFileInfo(pasta).isDir())
        GTEST_SKIP() << "sem " << pasta.toStdString();
    try {
        gravar_atomico(pasta + "/logo.png", "x");
        FAIL() << "a folder that takes no file took one";
    } catch (const std::runtime_error& e) {
        // Refused, or a read-only file system where /sys is mounted so.
        const std::string texto = e.what();
        EXPECT_TRUE(texto == "[Errno 13] Permission denied" || texto == "[Errno 30] Read-only file system")
            << texto;
    }
}

TEST(Arquivos, InstallFolderIsTheProgramsFolderWhateverTheWorkingFolder)
{
    QTemporaryDir outra;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(outra.path()));
    const QString pasta = local_instalado();
    // Restored before the checks, because the working folder is shared by the whole process and
    // the folder of outra is deleted when the test ends.
    ASSERT_TRUE(QDir::setCurrent(antes));
    EXPECT_TRUE(pasta.endsWith(QDir::separator())) << pasta.toStdString();
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    // The file name is appended straight to pasta, which works only because the path ends in a
    // separator.
    EXPECT_TRUE(QFile::exists(pasta + programa.fileName())) << pasta.toStdString();
    // Canonical paths resolve symbolic links, so this compares the folders themselves and not
    // their spelling.
    EXPECT_EQ(QFileInfo(pasta).canonicalFilePath(), programa.canonicalPath());
}

#ifdef _WIN32
TEST(InstalacaoEmUso, TheMutexNameIsTheFoldersWhateverItsSpellingAndHeldWhileTheProgramRuns)
{
    QTemporaryDir dir;
    const QString pasta = QDir::toNativeSeparators(dir.filePath("Instalação Ávila"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString nome = nome_trava_instalacao(pasta);
    EXPECT_TRUE(QRegularExpression("^Local\\\\QPC80-[0-9A-F]{8}$").match(nome).hasMatch())
        << nome.toStdString();
    // The same folder in upper case, in lower case with a final backslash, and with forward
    // slashes. The accented letters in its name mean that folding ASCII case alone would not be
    // enough.
    for (const QString& grafia : {pasta.toUpper(), pasta.toLower() + "\\", QDir::fromNativeSeparators(pasta)})
        EXPECT_EQ(nome_trava_instalacao(grafia), nome) << grafia.toStdString();
    EXPECT_NE(nome_trava_instalacao(pasta + " 2"), nome);

    const std::wstring proprio = nome_trava_instalacao(QCoreApplication::applicationDirPath()).toStdWString();
    // OpenMutexW opens only a mutex that already exists, so null here shows that nobody holds it
    // yet. This fails if an earlier test or another process in the session has already marked this
    // folder.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, proprio.c_str()), nullptr);
    marcar_instalacao_em_uso();
    const HANDLE trava = OpenMutexW(SYNCHRONIZE, FALSE, proprio.c_str());
    EXPECT_NE(trava, nullptr);
    if (trava)
        CloseHandle(trava);
}
#endif

// Output that is not a console (a file, a pipe) keeps its UTF-8 bytes exactly,
// after whatever the stream already held, whichever overload wrote it.
TEST(Console, OutputThatIsNoConsoleKeepsItsBytesInOrder)
{
    std::FILE* arquivo = std::tmpfile();
    ASSERT_NE(arquivo, nullptr);
    // Left in the stream's own buffer on purpose: escrever_saida has to place its bytes after this
    // text and not ahead of it.
    std::fputs("antes;", arquivo);
    // The byte order mark, the CR LF pair and the byte 0xFF, which is not valid UTF-8, must all
    // come through unchanged. A conversion to text on the way would alter them.
    const QByteArray bytes("\xEF\xBB\xBFMan\xC3\xB4metro\r\n\xFF\x00fim\n", 21);
    escrever_saida(arquivo, bytes);
    escrever_saida(arquivo, QStringLiteral("Certificado não gravado: ação\n"));
    escrever_saida(arquivo, QByteArray());
    std::fputs(";depois", arquivo);
    ASSERT_EQ(std::fflush(arquivo), 0);

    std::rewind(arquivo);
    QByteArray lido(256, '\0');
    // Cuts the buffer to what was read. The expected output is 6 + 21 + 33 + 7 = 67 bytes, well
    // inside the 256.
    lido.resize(
        static_cast<qsizetype>(std::fread(lido.data(), 1, static_cast<size_t>(lido.size()), arquivo)));
    std::fclose(arquivo);
    EXPECT_EQ(lido,
              "antes;" + bytes + QStringLiteral("Certificado não gravado: ação\n").toUtf8() + ";depois");
}
