// Paths that name something other than a regular file, for the readers
// (calibration file, config.json, logo) and the atomic writer (certificate,
// calibration file, settings).

#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <optional>

using namespace qpc;

#ifndef _WIN32

namespace {

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ilegível)");
}

std::string em(const QString& caminho)
{
    return QFile::encodeName(caminho).toStdString();
}

// The kind of what is at a path, without following a link.
mode_t tipo(const QString& caminho)
{
    struct stat st {};
    return ::lstat(em(caminho).c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class ArquivosEspeciais : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(pasta.path()).mkdir("outra"));
        escrever(caminho("comum.txt"), "antes");
        escrever(caminho("outra/alvo.txt"), "antes");
    }
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    static void escrever(const QString& caminho, const QByteArray& bytes)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Everything in a folder, so a temporary file left behind shows.
    QStringList nomes(const QString& sub = {}) const
    {
        return QDir(sub.isEmpty() ? pasta.path() : caminho(sub))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir pasta;
};

} // namespace

TEST_F(ArquivosEspeciais, ReadersAndTheWriterTakeOnlyRegularFilesAndFollowLinks)
{
    ASSERT_EQ(::mkfifo(em(caminho("fifo")).c_str(), 0600), 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir("pasta"));
    ASSERT_TRUE(QFile::link(caminho("comum.txt"), caminho("link_comum")));
    ASSERT_TRUE(QFile::link(caminho("outra/alvo.txt"), caminho("link_outra")));
    ASSERT_TRUE(QFile::link(caminho("fifo"), caminho("link_fifo")));
    // A socket bound in the folder.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const std::string nome_socket = em(caminho("socket"));
    ASSERT_LT(nome_socket.size(), sizeof(endereco.sun_path));
    std::copy(nome_socket.begin(), nome_socket.end(), endereco.sun_path);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof(endereco)), 0);
    // A device node of our own (the null device's numbers), where this user may
    // make one; never a system device.
    const bool dispositivo = ::mknod(em(caminho("dispositivo")).c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Caso {
        const char* nome;
        // What a reader gets, or the refusal's text.
        std::optional<QByteArray> lido;
        const char* recusa;
        // Where a write ends up when it is taken.
        const char* escrito_em;
    };
    const Caso casos[] = {
        {"comum.txt", QByteArray("antes"), nullptr, "comum.txt"},
        {"novo.txt", std::nullopt, nullptr, "novo.txt"},
        {"fifo", std::nullopt, "não é um arquivo comum (é um FIFO)", nullptr},
        {"pasta", std::nullopt, "não é um arquivo comum (é uma pasta)", nullptr},
        {"socket", std::nullopt, "não é um arquivo comum (é um socket)", nullptr},
        {"dispositivo", std::nullopt, "não é um arquivo comum (é um dispositivo)", nullptr},
        {"link_comum", QByteArray("antes"), nullptr, "comum.txt"},
        {"link_outra", QByteArray("antes"), nullptr, "outra/alvo.txt"},
        {"link_fifo", std::nullopt, "não é um arquivo comum (é um FIFO)", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "dispositivo" && !dispositivo)
            continue;
        const QString alvo = caminho(c.nome);
        const mode_t tipo_antes = tipo(alvo);

        // Reading: the FIFO has no writer, so a blocking open would hang here.
        if (c.recusa) {
            try {
                ler_arquivo(alvo);
                ADD_FAILURE() << "read";
            } catch (const ArquivoIncomum& e) {
                EXPECT_STREQ(e.what(), c.recusa);
            }
        } else if (c.lido) {
            EXPECT_EQ(ler_arquivo(alvo), *c.lido);
        }

        // Writing: refused ones stay what they were; links stay links and
        // their target is replaced whole in its own folder.
        if (c.recusa) {
            try {
                gravar_atomico(alvo, "depois");
                ADD_FAILURE() << "written";
            } catch (const ArquivoIncomum& e) {
                EXPECT_STREQ(e.what(), c.recusa);
            }
            EXPECT_EQ(tipo(alvo), tipo_antes);
        } else {
            gravar_atomico(alvo, "depois");
            EXPECT_EQ(conteudo(caminho(c.escrito_em)), "depois");
            EXPECT_EQ(tipo(alvo), tipo_antes == 0 ? S_IFREG : tipo_antes);
            escrever(caminho(c.escrito_em), "antes");
        }
    }
    ::close(s);
    // No temporary file left in either folder.
    QStringList esperados = {"comum.txt", "fifo",  "link_comum", "link_fifo", "link_outra",
                             "novo.txt",  "outra", "pasta",      "socket"};
    if (dispositivo)
        esperados << "dispositivo";
    esperados.sort();
    EXPECT_EQ(nomes(), esperados);
    EXPECT_EQ(nomes("outra"), QStringList{"alvo.txt"});
}

TEST_F(ArquivosEspeciais, ACalibrationFileThatIsAFifoIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(em(caminho("calibracao.qpcx")).c_str(), 0600), 0);
    try {
        ler_arquivo_calibracao(caminho("calibracao.qpcx"));
        ADD_FAILURE() << "read";
    } catch (const FalhaArquivoCalibracao& f) {
        EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::ilegivel);
        EXPECT_EQ(f.texto(), "Não foi possível ler o arquivo: não é um arquivo comum (é um FIFO)");
    }
}

#endif
