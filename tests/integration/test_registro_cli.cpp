// qpc80-cli certificado and registro over one install folder's register.

#include "registry/registro_certificados.h"
#include "support/banco_bruto.h"
#include "support/banco_temporario.h"
#include "support/linha_comando.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qpc;
using teste::BancoTemporario;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Saida = teste::SaidaCli;
using teste::rodar_cli;

// Both the path and its number are fixed, so all emissions made through certificado() carry
// 0427/2026, and a second one in the same test meets the first one's row.
const QString exemplo = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

// GoogleTest builds a new fixture for each test, so no test sees the rows or PDFs of another.
class RegistroCli : public ::testing::Test {
protected:
    void SetUp() override { instalacao.executar(BancoTemporario::esquema()); }

    // `mais` goes at the very end of the command line. A test can therefore leave an option
    // without its value simply by putting it last.
    Saida certificado(const QString& nome, const QStringList& mais = {})
    {
        return rodar_cli(QStringList{"certificado", exemplo, "--saida", saidas.filePath(nome),
                                     "--pasta-instalacao", instalacao.pasta()} +
                         mais);
    }
    Saida registro(const QStringList& mais = {})
    {
        return rodar_cli(QStringList{"registro", "--pasta-instalacao", instalacao.pasta()} + mais);
    }

    BancoTemporario instalacao;
    // PDFs go to a folder apart from the installation, and both are removed with the fixture.
    QTemporaryDir saidas;
};

} // namespace

TEST_F(RegistroCli, ARepeatedNumberIsRefusedUnlessItIsARevision)
{
    const Saida primeira = certificado("a.pdf");
    ASSERT_EQ(primeira.codigo, 0) << primeira.err.toStdString();

    // Another file name than the first run's, so the refusal can only come from the number and not
    // from a PDF already in place.
    const Saida repetida = certificado("b.pdf");
    EXPECT_EQ(repetida.codigo, 1);
    EXPECT_THAT(repetida.err.toStdString(), HasSubstr("O certificado N° 0427/2026 já foi emitido em "));
    EXPECT_THAT(repetida.err.toStdString(), HasSubstr("para Indústria Exemplo S.A. Use --revisao"));
    EXPECT_FALSE(QFile::exists(saidas.filePath("b.pdf")));

    // A revision without its reason is refused before anything else.
    const struct {
        // Exit code 10 means a revision without a usable reason, and two spaces count as none; 2
        // means the options themselves are wrong. In the last case --motivo ends the command line,
        // so it has no value to take.
        QStringList opcoes;
        int codigo;
        const char* texto;
    } recusas[] = {
        {{"--revisao"},
         10,
         "Uma revisão precisa do motivo, que o certificado imprime: --revisao --motivo TEXTO."},
        {{"--revisao", "--motivo", "  "}, 10, "Uma revisão precisa do motivo"},
        {{"--motivo", "Erro de digitação"}, 2, "--motivo só vale com --revisao."},
        {{"--revisao", "--motivo"}, 2, "Falta o valor de --motivo."},
    };
    for (const auto& r : recusas) {
        const Saida s = certificado("b.pdf", r.opcoes);
        EXPECT_EQ(s.codigo, r.codigo) << r.opcoes.join(' ').toStdString();
        EXPECT_THAT(s.err.toStdString(), HasSubstr(r.texto)) << r.opcoes.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(saidas.filePath("b.pdf")));
    }
    // Neither the repeated number nor the four refusals left a row behind: the one row is that of
    // a.pdf.
    EXPECT_EQ(RegistroCertificados(instalacao.pasta()).listar().size(), 1u);

    const Saida revisao = certificado("b.pdf", {"--revisao", "--motivo", "Endereço do cliente corrigido"});
    ASSERT_EQ(revisao.codigo, 0) << revisao.err.toStdString();
    // Read through the class and not the CLI, to compare fields the CSV check below does not
    // cover. The first issue comes at index 0, its revision at 1.
    const std::vector<CertificadoEmitido> linhas = RegistroCertificados(instalacao.pasta()).listar();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].caminho_pdf, QDir::toNativeSeparators(saidas.filePath("a.pdf")));
    EXPECT_EQ(linhas[0].caminho_qpcx, QDir::toNativeSeparators(QFileInfo(exemplo).absoluteFilePath()));
    EXPECT_EQ(linhas[0].sha256_pdf, sha256_arquivo(saidas.filePath("a.pdf")));
    // The link is the row's id, since both rows share the certificate number.
    EXPECT_EQ(linhas[1].revisao_de, linhas[0].id_certificado);
    EXPECT_EQ(linhas[1].motivo_revisao, "Endereço do cliente corrigido");
    // The CSV carries the reason in a column of its own, after the others.
    const QStringList csv = registro().out.split("\n", Qt::SkipEmptyParts);
    // The header and two rows. The endsWith checks need `out` without the CR that `bytes` keeps at
    // each record's end.
    ASSERT_EQ(csv.size(), 3);
    EXPECT_TRUE(csv[0].endsWith(";Estado;Motivo da Revisão;DCC;SHA-256 do DCC")) << csv[0].toStdString();
    // After the state come three empty fields: reason, DCC and its SHA-256. In the revision's row
    // only the first of them is filled, which leaves two semicolons at the end.
    EXPECT_TRUE(csv[1].endsWith(";emitido;;;")) << csv[1].toStdString();
    EXPECT_TRUE(csv[2].endsWith(";emitido;Endereço do cliente corrigido;;")) << csv[2].toStdString();
}

TEST_F(RegistroCli, AnUnavailableRegisterRefusesUnlessToldToGoWithoutIt)
{
    // Held by another program past the wait, then missing altogether.
    {
        // The lock lasts until the end of this block. The connection must be closed before the
        // file is removed below, because Windows does not delete a file that SQLite holds open.
        const teste::OutraConexao outra(instalacao.caminho(), "BEGIN EXCLUSIVE");
        const Saida s = certificado("a.pdf", {"--espera-banco", "0.2"});
        EXPECT_EQ(s.codigo, 8);
        EXPECT_THAT(s.err.toStdString(),
                    HasSubstr("O registro de certificados não está disponível: database is locked. Use "
                              "--sem-registro para emitir sem registrar."));
        EXPECT_FALSE(QFile::exists(saidas.filePath("a.pdf")));
    }
    // Only the file goes and the folder stays, so the next refusal is about the missing database
    // and not a wrong folder.
    ASSERT_TRUE(QFile::remove(instalacao.caminho()));
    const Saida recusada = certificado("a.pdf");
    EXPECT_EQ(recusada.codigo, 8);
    EXPECT_THAT(
        recusada.err.toStdString(),
        HasSubstr("O registro de certificados não está disponível: O banco de clientes QPC80.db não foi "
                  "encontrado em "));
    EXPECT_FALSE(QFile::exists(saidas.filePath("a.pdf")));

    // A revision's number cannot be known without it, told or not.
    const Saida revisao = certificado("a.pdf", {"--sem-registro", "--revisao", "--motivo", "Correção"});
    EXPECT_EQ(revisao.codigo, 8);
    EXPECT_THAT(revisao.err.toStdString(), HasSubstr("Uma revisão precisa dele para saber o seu número"));
    EXPECT_FALSE(QFile::exists(saidas.filePath("a.pdf")));

    // The same missing database as above, now accepted: exit code 0, the PDF written, and a notice
    // on the error stream to say that no row exists for it.
    const Saida s = certificado("a.pdf", {"--sem-registro"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(QFile::exists(saidas.filePath("a.pdf")));
    EXPECT_THAT(s.err.toStdString(), HasSubstr("O certificado é emitido sem registro (--sem-registro)."));
    // Going without the register must not leave a new, empty database in its place.
    EXPECT_FALSE(QFile::exists(instalacao.caminho()));

    // The database is still missing here, so code 2 instead of 8 shows that the value is checked
    // before the register is needed.
    const Saida errada = certificado("b.pdf", {"--espera-banco", "muito"});
    EXPECT_EQ(errada.codigo, 2);
    EXPECT_THAT(errada.err.toStdString(), HasSubstr("Espera inválida: muito"));
}

TEST_F(RegistroCli, PrintsTheRegisterAsSemicolonSeparatedUtf8)
{
    // Rows are written through the class because the CLI emits just the example's number and
    // customer, while this test needs chosen names and times.
    const RegistroCertificados banco(instalacao.pasta());
    const auto gravar = [&](const QString& numero, const QString& cliente, const QString& gravado_em) {
        CertificadoEmitido c;
        c.n_certificado = numero;
        c.nome_cliente = cliente;
        c.caminho_pdf = "/c/" + numero + ".pdf";
        c.sha256_pdf = "ab";
        c.gravado_em = gravado_em;
        banco.registrar(c);
    };
    gravar("0001/2025", "Usina \"Sol\"; Filial 2", "2025-12-30T09:00:00");
    gravar("0002/2026", "Indústria Ação", "2026-01-02T10:00:00");
    // The same number again, with no revision set by the caller: registrar() numbers it, and the
    // CSV shows 1 in the second column where the first issue shows nothing.
    gravar("0002/2026", "Indústria\nAção", "2026-01-03T10:00:00");

    const Saida todos = registro();
    ASSERT_EQ(todos.codigo, 0) << todos.err.toStdString();
    ASSERT_TRUE(todos.bytes.startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(todos.bytes.mid(3));
    // Splitting at CR LF keeps the bare LF of the third customer inside its row. A split at LF
    // alone would cut that row in two.
    const QStringList linhas = csv.split("\r\n");
    ASSERT_EQ(linhas.size(), 5) << csv.toStdString(); // the header, three rows and the last line's end
    EXPECT_TRUE(linhas[0].startsWith("N° Certificado;Revisão;Data de Emissão;Data de Calibração;Cliente;"));
    EXPECT_TRUE(linhas[0].endsWith(
        ";PDF;SHA-256;Arquivo de Calibração;Gravado em;Estado;Motivo da Revisão;DCC;SHA-256 do DCC"));
    // A field holding a semicolon, a quote or a line break is enclosed in quotes, and its own
    // quotes are doubled: "Sol" becomes ""Sol"".
    EXPECT_EQ(linhas[1], "0001/2025;;;;\"Usina \"\"Sol\"\"; Filial 2\";;;;;;;;/c/0001/2025.pdf;ab;;"
                         "2025-12-30T09:00:00;emitido;;;");
    EXPECT_EQ(linhas[2],
              "0002/2026;;;;Indústria Ação;;;;;;;;/c/0002/2026.pdf;ab;;2026-01-02T10:00:00;emitido;;;");
    EXPECT_EQ(linhas[3],
              "0002/2026;1;;;\"Indústria\nAção\";;;;;;;;/c/0002/2026.pdf;ab;;2026-01-03T10:00:00;emitido;;;");
    EXPECT_EQ(linhas[4], "");

    struct Caso {
        QStringList filtros;
        int linhas; // rows under the header
    };
    // Both date forms are read, day first or ISO, and the start day is included: 2026-01-03 keeps
    // the row written that day at 10:00. The customer filter ignores case, as "usina" finds
    // "Usina". Two filters must both match: "Ação" alone fits two rows, and the date leaves one.
    const Caso casos[] = {
        {{"--desde", "01/01/2026"}, 2},
        {{"--desde", "2026-01-03"}, 1},
        {{"--cliente", "usina"}, 1},
        {{"--cliente", "Ação", "--desde", "03/01/2026"}, 1},
        {{"--cliente", "ninguém"}, 0},
        // Another certificate's number is no client.
        {{"--cliente", "0001/2025"}, 0},
    };
    for (const Caso& c : casos) {
        const Saida s = registro(c.filtros);
        EXPECT_EQ(s.codigo, 0) << c.filtros.join(' ').toStdString();
        // Records end in CR LF; a line break inside a field is a bare LF.
        EXPECT_EQ(QString::fromUtf8(s.bytes).count("\r\n") - 1, c.linhas)
            << c.filtros.join(' ').toStdString();
    }
}

TEST_F(RegistroCli, ALongRegisterIsPrintedWholeInTheOrderWritten)
{
    // Printed as it is read, in pieces: no row may be lost or repeated
    // where one piece ends.
    CertificadoEmitido c;
    c.n_certificado = "1";
    c.caminho_pdf = "/c/1.pdf";
    c.sha256_pdf = "ab";
    c.gravado_em = "2026-01-02T10:00:00";
    // Row 1 goes through registrar() before the SQL below, which writes straight into CERTIFICADO
    // and so needs that table to be there.
    RegistroCertificados(instalacao.pasta()).registrar(c);
    constexpr int n = 3000;
    // The recursion starts at 2 and stops when i reaches n, adding 2999 rows in one statement.
    // Each number equals its position, which the loop below relies on.
    instalacao.executar(
        QString("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO CERTIFICADO (n_certificado, nome_cliente, caminho_pdf, sha256_pdf, "
                "gravado_em) SELECT i, 'Cliente ' || i, '/c/' || i || '.pdf', "
                "'0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef', "
                "'2026-01-02T10:00:00' FROM n")
            .arg(n));
    const Saida s = registro();
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // At least 262144 bytes must come out, or the output might not cross enough piece ends for
    // this test to prove anything.
    ASSERT_GT(s.bytes.size(), 4 * 64 * 1024);
    const QStringList linhas = QString::fromUtf8(s.bytes.mid(3)).split("\r\n");
    // The header, n rows and the empty text after the last CR LF: 3002 elements.
    ASSERT_EQ(linhas.size(), n + 2);
    // A lost, repeated or misplaced row shifts the numbers from there on, so the first mismatch
    // ends the test instead of reporting thousands.
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(linhas[i].section(';', 0, 0), QString::number(i)) << linhas[i].toStdString();
    EXPECT_EQ(linhas[n + 1], "");
}

TEST_F(RegistroCli, AFieldThatAFormulaWouldStartIsWrittenAsText)
{
    struct Caso {
        QString cliente;
        QString campo; // as the CSV line holds it
    };
    // An apostrophe is put before a leading =, +, -, @, tab or CR, and the CSV quoting is applied
    // to the result. So =1;2 first becomes '=1;2 and is then quoted for its semicolon, while '-2+3
    // needs no quotes.
    const Caso casos[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+55 11 5555", "'+55 11 5555"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"=1;2", "\"'=1;2\""},
        // A plain number cannot run anything and stays a number.
        {"-12.5", "-12.5"},
        // Also with the decimal comma these spreadsheets read.
        {"-0,05", "-0,05"},
        // Only the first character counts.
        {"Usina = Sol", "Usina = Sol"},
        {"a-b", "a-b"},
        {"", ""},
    };
    const RegistroCertificados banco(instalacao.pasta());
    for (const Caso& c : casos) {
        CertificadoEmitido e;
        // One number for all the rows makes each after the first a revision, so the row of case i
        // carries revision i.
        e.n_certificado = "1";
        e.nome_cliente = c.cliente;
        e.caminho_pdf = "/c/1.pdf";
        e.sha256_pdf = "ab";
        e.gravado_em = "2026-01-02T10:00:00";
        banco.registrar(e);
    }
    const Saida s = registro();
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QStringList linhas = QString::fromUtf8(s.bytes.mid(3)).split("\r\n");
    ASSERT_EQ(linhas.size(), int(std::size(casos)) + 2);
    for (size_t i = 0; i < std::size(casos); ++i) {
        // Case 1 gives "1;1;;;'+55 11 5555;", and case 0 leaves the revision empty. The closing
        // semicolon pins the end of the field, so extra text after it would fail.
        const QString esperada = QString("1;%1;;;%2;").arg(i == 0 ? "" : QString::number(i), casos[i].campo);
        EXPECT_TRUE(linhas[int(i) + 1].startsWith(esperada))
            << linhas[int(i) + 1].toStdString() << " / " << esperada.toStdString();
    }
}

TEST_F(RegistroCli, BadInputAndAMissingDatabaseExitNonZero)
{
    // An older database without the register prints the header alone.
    const Saida vazio = registro();
    EXPECT_EQ(vazio.codigo, 0);
    EXPECT_EQ(QString::fromUtf8(vazio.bytes).count("\r\n"), 1);

    // An empty folder: listing fails with code 1 here, where emitting without a database gives 8.
    // The other cases name no folder, as their arguments alone must be refused; 31/02/2026 has the
    // right form but is no real day.
    const QTemporaryDir sem_banco;
    const struct {
        QStringList args;
        int codigo;
        const char* texto;
    } casos[] = {
        {{"registro", "--pasta-instalacao", sem_banco.path()}, 1, "QPC80.db: unable to open database file"},
        {{"registro", "--desde", "31/02/2026"}, 2, "Data inválida: 31/02/2026"},
        {{"registro", "--cliente"}, 2, "Falta o valor de --cliente."},
        {{"registro", "--outra"}, 2, "Opção desconhecida: --outra"},
        {{"registro", "solto"}, 2, "Argumento a mais: solto"},
    };
    for (const auto& c : casos) {
        const Saida s = rodar_cli(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_THAT(s.err.toStdString(), HasSubstr(c.texto)) << c.args.join(' ').toStdString();
        // Not even the byte order mark or the header is printed on failure, so redirected output
        // stays empty.
        EXPECT_TRUE(s.bytes.isEmpty());
    }
    // Asking for a listing must not create the database it failed to find.
    EXPECT_FALSE(QFile::exists(sem_banco.path() + "/QPC80.db"));
}
