/*
 * Checks the certificate register against real SQLite files: what a write stores, which failures
 * surface, how repeated numbers become revisions, how the next number is worked out, and what the
 * emission step asks or warns. Register tests start from a temporary database that has the base
 * schema but no CERTIFICADO table, so the first write also covers its creation. The next-number
 * cases run twice, once over plain lists and once through a database, and both must agree.
 * Emission tests add a small PDF, scripted dialogs and a fixed clock, so that hashes, dates and
 * message texts can be compared exactly.
 */
#include "core/ficha_calibracao.h"
#include "registry/falha_banco.h"
#include "registry/proximo_numero.h"
#include "registry/registro_certificados.h"
#include "registry/registro_emissao.h"
#include "support/banco_bruto.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <functional>
#include <memory>

using namespace qpc;
using teste::BancoTemporario;

namespace {

using teste::OutraConexao;

// Marks a file immutable for its life (Linux, where allowed): not even root
// writes it then.
class SomenteLeitura {
public:
    // Reads the present flags and adds the immutable one, so the file's other flags survive. Any
    // step that fails (no descriptor, a file system without flags, no privilege) only leaves
    // marcado_ false; the caller has to find out for itself whether the file can still be written.
    explicit SomenteLeitura(const QString& caminho)
    {
#ifdef __linux__
        // Read-only access is enough for the flag calls, and it still opens a file whose write
        // permission was just removed. The descriptor stays open because the destructor needs it.
        fd_ = ::open(caminho.toLocal8Bit().constData(), O_RDONLY);
        int atributos = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &atributos) == 0) {
            atributos |= FS_IMMUTABLE_FL;
            marcado_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &atributos) == 0;
        }
#else
        (void)caminho;
#endif
    }
    // Clears the flag only if this object set it. Linux refuses to delete an immutable file, so
    // the object must die before the temporary folder that holds the file is removed.
    ~SomenteLeitura()
    {
#ifdef __linux__
        int atributos = 0;
        // The flags are read again rather than remembered, so a change made to the others in the
        // meantime is not undone.
        if (marcado_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &atributos) == 0) {
            atributos &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &atributos);
        }
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    // A copy would clear the flag early and close the same descriptor twice.
    SomenteLeitura(const SomenteLeitura&) = delete;
    SomenteLeitura& operator=(const SomenteLeitura&) = delete;

private:
    // Stays -1 where nothing was opened, which the destructor takes as nothing to close.
    int fd_ = -1;
    bool marcado_ = false;
};

// One value of one query, as text.
QString consultar(const BancoTemporario& b, const char* sql)
{
    return teste::consultar_banco(b.caminho(), sql);
}

// Builds a row without touching the disk: the path is only text made from the number ("0001/2026"
// gives "/certificados/0001/2026.pdf") and "00" is the digest of no file. Every call shares one
// gravado_em unless told otherwise, so tests that rely on recency rely on the order of
// registration, not on the time.
CertificadoEmitido certificado(const QString& numero, const QString& cliente = "Cliente A",
                               const QString& gravado_em = "2026-03-05T10:00:00",
                               const QString& serie = "S-1")
{
    CertificadoEmitido c;
    c.n_certificado = numero;
    c.nome_cliente = cliente;
    c.n_serie = serie;
    c.caminho_pdf = "/certificados/" + numero + ".pdf";
    c.sha256_pdf = "00";
    c.gravado_em = gravado_em;
    return c;
}

// Keeps the order of the rows, so comparing the result also checks the order of the listing.
QStringList numeros(const std::vector<CertificadoEmitido>& linhas)
{
    QStringList n;
    for (const CertificadoEmitido& c : linhas)
        n << c.n_certificado;
    return n;
}

// Base state for the register tests: the schema plus one client, which gives the tests something
// that must survive the register's writes.
class Registro : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp.executar(BancoTemporario::esquema() +
                     "INSERT INTO CLIENTE (des_cliente, end_cliente) VALUES ('Cliente A', 'Rua 1');");
    }
    // Gives a new object at each call, so what one call wrote can reach the next only through the
    // database file.
    RegistroCertificados registro() const { return RegistroCertificados(tmp.pasta()); }

    BancoTemporario tmp;
};

} // namespace

TEST_F(Registro, AnOlderDatabaseGainsTheTableOnItsFirstWriteAndKeepsEverythingElse)
{
    // The register's own index and triggers aside, the schema stays as it was.
    const char* outras =
        "SELECT type, name, sql FROM sqlite_master WHERE tbl_name <> 'CERTIFICADO' ORDER BY name";
    // Both snapshots are taken before the register first touches the file; the same queries are
    // repeated after the write.
    const QString esquema_antes = consultar(tmp, outras);
    const QString clientes_antes = consultar(tmp, "SELECT * FROM CLIENTE");

    // Reading an older database finds an empty register and writes nothing.
    EXPECT_TRUE(registro().listar().empty());
    EXPECT_FALSE(registro().primeira_emissao("0001").has_value());
    EXPECT_TRUE(registro().numeros().isEmpty());
    // Still no table after three kinds of read, so creating it is left to the first write.
    EXPECT_EQ(consultar(tmp, "SELECT count(*) FROM sqlite_master WHERE name = 'CERTIFICADO'"), "0");

    const CertificadoEmitido gravado = registro().registrar(certificado("0001/2026"));
    // The returned row carries what the write decided: its id, revision 0 for a new number, and no
    // link to an earlier row.
    EXPECT_GT(gravado.id_certificado, 0);
    EXPECT_EQ(gravado.revisao, 0);
    EXPECT_FALSE(gravado.revisao_de.has_value());
    const std::vector<CertificadoEmitido> lidos = registro().listar();
    ASSERT_EQ(lidos.size(), 1u);
    EXPECT_EQ(lidos[0].n_certificado, "0001/2026");
    EXPECT_EQ(lidos[0].caminho_pdf, "/certificados/0001/2026.pdf");
    // Not saved: NULL in the file, empty in the row.
    EXPECT_EQ(consultar(tmp, "SELECT caminho_qpcx FROM CERTIFICADO"), "NULL");
    EXPECT_TRUE(lidos[0].caminho_qpcx.isEmpty());

    EXPECT_EQ(consultar(tmp, outras), esquema_antes);
    EXPECT_EQ(consultar(tmp, "SELECT * FROM CLIENTE"), clientes_antes);
    EXPECT_EQ(consultar(tmp, "SELECT * FROM IDIOMA"), "pt_BR");
}

TEST(RegistroSemBanco, AMissingFileIsReportedAndNeverCreated)
{
    const QTemporaryDir dir;
    const RegistroCertificados registro(dir.path() + "/");
    // A read and a write each try to open the missing file, and both must fail at that step,
    // before any SQL runs.
    for (const auto& operacao : std::vector<std::function<void()>>{
             [&] { registro.listar(); }, [&] { registro.registrar(certificado("1")); }}) {
        try {
            operacao();
            ADD_FAILURE() << "no failure";
        } catch (const FalhaBanco& f) {
            EXPECT_TRUE(f.na_abertura());
            EXPECT_STREQ(f.what(), "unable to open database file");
        }
    }
    // Checked after both operations, because SQLite creates a missing database when it is opened
    // with its default flags.
    EXPECT_FALSE(QFile::exists(registro.nome_banco()));
}

// Revisions count up from the first emission and all point to it, not to the one before: with the
// first row at revision 0, the second is 1 and the third is 2, both with revisao_de set to the
// first row's id.
TEST_F(Registro, ARepeatedNumberIsARevisionOfItsFirstEmission)
{
    const CertificadoEmitido primeira = registro().registrar(certificado("0042/2025", "Cliente A"));
    registro().registrar(certificado("0043/2025"));
    // Blanks around the typed number do not make it another number.
    const CertificadoEmitido segunda = registro().registrar(certificado(" 0042/2025 ", "Cliente B"));
    const CertificadoEmitido terceira = registro().registrar(certificado("0042/2025", "Cliente C"));

    EXPECT_EQ(segunda.revisao, 1);
    EXPECT_EQ(segunda.revisao_de, primeira.id_certificado);
    EXPECT_EQ(terceira.revisao, 2);
    EXPECT_EQ(terceira.revisao_de, primeira.id_certificado);

    // The lookup must return the original, with Cliente A, although two later rows carry the same
    // number.
    const std::optional<CertificadoEmitido> achada = registro().primeira_emissao("0042/2025");
    ASSERT_TRUE(achada.has_value());
    EXPECT_EQ(achada->id_certificado, primeira.id_certificado);
    EXPECT_EQ(achada->nome_cliente, "Cliente A");
    // The register keeps every emission, as written.
    const std::vector<CertificadoEmitido> todas = registro().listar();
    ASSERT_EQ(todas.size(), 4u);
    EXPECT_EQ(todas[2].revisao_de, primeira.id_certificado);
    EXPECT_EQ(todas[2].nome_cliente, "Cliente B");
    // Numbers come back raw and in the order registered: blanks are ignored when numbers are
    // matched, but not stripped from what is stored.
    EXPECT_EQ(registro().numeros(), QStringList({"0042/2025", "0043/2025", " 0042/2025 ", "0042/2025"}));
}

TEST_F(Registro, CertificatesWithoutANumberAreNoRevisionsOfEachOther)
{
    // Emitted without a number (the emission only warns): nothing ties them.
    for (const char* vazio : {"", "  ", ""}) {
        const CertificadoEmitido c = registro().registrar(certificado(vazio));
        EXPECT_EQ(c.revisao, 0) << '"' << vazio << '"';
        EXPECT_FALSE(c.revisao_de.has_value()) << '"' << vazio << '"';
    }
}

TEST_F(Registro, ListingFiltersByTypedTextClientAndDay)
{
    // The first two rows lie one second apart across midnight, so the day filter is tested exactly
    // at its edge.
    registro().registrar(certificado("CAL-0001", "Indústria 50% Ltda", "2025-12-31T23:59:59", "A-1"));
    registro().registrar(certificado("CAL-0002", "Usina São João", "2026-01-01T00:00:00", "X_9"));
    registro().registrar(certificado("CAL-0003", "Usina Sol", "2026-02-10T08:00:00", "XY9"));

    struct Caso {
        // Holds, in order, the free text, the client and the first day to include; an empty field
        // filters nothing.
        RegistroCertificados::Filtro filtro;
        QStringList esperados;
    };
    // The day is an inclusive lower bound: 2026-01-01 keeps CAL-0002, stamped 00:00:00 that day,
    // while 2026-01-02 drops it. Fields combine, so "Usina" with the later day leaves only
    // CAL-0003. The text with a quote and SQL in it is matched as plain text and finds nothing.
    const Caso casos[] = {
        {{}, {"CAL-0001", "CAL-0002", "CAL-0003"}},
        {{"cal-0002", {}, {}}, {"CAL-0002"}},          // the number, A-Z in either case
        {{"usina", {}, {}}, {"CAL-0002", "CAL-0003"}}, // the client
        {{"X_9", {}, {}}, {"CAL-0002", "CAL-0003"}},   // the serial number; "_" is any one character
        {{"50%", {}, {}}, {"CAL-0001"}},               // "%" is any text, as in the client search
        {{"'; DROP TABLE CERTIFICADO; --", {}, {}}, {}},
        {{{}, "São", {}}, {"CAL-0002"}},
        {{{}, "Usina", QDate(2026, 1, 2)}, {"CAL-0003"}},
        {{{}, {}, QDate(2026, 1, 1)}, {"CAL-0002", "CAL-0003"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(numeros(registro().listar(c.filtro)), c.esperados)
            << c.filtro.texto.toStdString() << " / " << c.filtro.cliente.toStdString();
    // All three rows are still there after every search, the one with SQL in its text included.
    EXPECT_EQ(registro().listar().size(), 3u);
}

TEST_F(Registro, ALockedDatabaseFailsWithTheEngineTextAndKeepsNoHalfRow)
{
    registro().registrar(certificado("1"));
    {
        const teste::EsperaBancoCurta espera;
        // Holds the exclusive lock until the block ends; the listing below needs it gone.
        const OutraConexao outra(tmp.caminho(), "BEGIN EXCLUSIVE");
        try {
            registro().registrar(certificado("2"));
            ADD_FAILURE() << "no failure";
        } catch (const FalhaBanco& f) {
            EXPECT_STREQ(f.what(), "database is locked");
        }
    }
    // Only the row from before the lock is there: the refused write left nothing behind.
    EXPECT_EQ(numeros(registro().listar()), QStringList{"1"});
    // Nothing of the failed write holds the file.
    EXPECT_NO_THROW(tmp.executar("BEGIN EXCLUSIVE; COMMIT;"));
}

TEST_F(Registro, AReadOnlyDatabaseFailsWithTheEngineText)
{
    // The permissions must change before the file is made immutable, since Linux refuses to change
    // them afterwards.
    ASSERT_TRUE(QFile::setPermissions(tmp.caminho(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Permissions do not stop root; an immutable file does, where the
    // system lets this user set it.
    const SomenteLeitura imutavel(tmp.caminho());
    // Tries the access itself instead of asking who the user is: if the file still opens for
    // writing, the failure under test cannot happen and the test is skipped.
    if (QFile f(tmp.caminho()); f.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "this user writes read-only files";
    try {
        registro().registrar(certificado("1"));
        ADD_FAILURE() << "no failure";
    } catch (const FalhaBanco& f) {
        EXPECT_STREQ(f.what(), "attempt to write a readonly database");
    }
}

namespace {

using S = ProximoNumero::Situacao;

// The rule "+1" follows, for the list and for the register.
struct CasoProximo {
    // Oldest first: the last entry is the most recent number.
    QStringList numeros;
    S situacao;
    QString numero;
    QString estilo_de = {}; // the number followed; the most recent one when sem_padrao
};
// The most recent number that ends in a counter sets the style: its prefix and whether it has a
// year. The largest counter within that style is then raised by one, keeping its zero padding. For
// "0009", "0010", "0003" the style comes from "0003", the largest is "0010", and the answer is
// "0011". With a year, the latest year wins before the count: "0099/2024", "0002/2025",
// "0150/2024" gives "0003/2025", although "0150/2024" set the style. A counter of nines grows a
// digit, "9999" to "10000".
const CasoProximo casos_proximo[] = {
    {{}, S::registro_vazio, {}},
    {{"", "  "}, S::registro_vazio, {}},
    {{"0042/2025"}, S::achado, "0043/2025", "0042/2025"},
    {{"CAL-0099"}, S::achado, "CAL-0100", "CAL-0099"},
    {{"7"}, S::achado, "8", "7"},
    {{"9999"}, S::achado, "10000", "9999"},
    {{"0009", "0010", "0003"}, S::achado, "0011", "0003"},
    // Counts beyond any integer type.
    {{"99999999999999999999999"}, S::achado, "100000000000000000000000", "99999999999999999999999"},
    // The latest year first, then the count.
    {{"0099/2024", "0002/2025", "0150/2024"}, S::achado, "0003/2025", "0150/2024"},
    {{"CAL-0005/2025", "CAL-0001/2026"}, S::achado, "CAL-0002/2026", "CAL-0001/2026"},
    {{" 0041/2025 ", "", "0040/2025"}, S::achado, "0042/2025", "0040/2025"},
    // Revisions repeat a number; it counts once.
    {{"0001", "0001", "0002"}, S::achado, "0003", "0002"},
    // The counter is the last run of digits: the prefix may hold digits.
    {{"LAB-2026-0101"}, S::achado, "LAB-2026-0102", "LAB-2026-0101"},
    {{"LAB-2026-0101", "LAB-2026-0099"}, S::achado, "LAB-2026-0102", "LAB-2026-0099"},
    {{"LAB-2025-0300", "LAB-2026-0001"}, S::achado, "LAB-2026-0002", "LAB-2026-0001"},
    {{"12A3"}, S::achado, "12A4", "12A3"},
    {{"0042/25"}, S::achado, "0042/26", "0042/25"},
    // "/AAAA" is a year only behind a counter.
    {{"ABC/2025"}, S::achado, "ABC/2026", "ABC/2025"},
    {{"/2025"}, S::achado, "/2026", "/2025"},
    {{"1/2345/2025"}, S::achado, "1/2346/2025", "1/2345/2025"},
    {{"12/12025"}, S::achado, "12/12026", "12/12025"},
    // A number without a counter is left out, wherever it stands.
    {{"0001", "0002", "0042-A"}, S::achado, "0003", "0002"},
    {{"0007", "SEM NUMERO", "0006"}, S::achado, "0008", "0006"},
    // A new style takes over; the old one is left out.
    {{"0001", "0002", "LAB-3"}, S::achado, "LAB-4", "LAB-3"},
    {{"0007/2025", "LAB-2026-0001"}, S::achado, "LAB-2026-0002", "LAB-2026-0001"},
    {{"0005/2025", "0002"}, S::achado, "0003", "0002"},
    {{"0005", "0001/2025"}, S::achado, "0002/2025", "0001/2025"},
    {{"CAL-0009", "cal-0002"}, S::achado, "cal-0003", "cal-0002"},
    {{"0042-A"}, S::sem_padrao, {}, "0042-A"},
    {{"SEM NUMERO", "avulso 7b", " "}, S::sem_padrao, {}, "avulso 7b"},
    // Blanks of every kind around a number, as QString trims them.
    {{"\tCAL-0007\u00a0", "\u3000CAL-0008\u2028"}, S::achado, "CAL-0009", "CAL-0008"},
    // Not a blank: the number ends in no counter.
    {{"CAL-0001", "CAL-0002\u200b"}, S::achado, "CAL-0002", "CAL-0001"},
    {{"\U0001F600-0009"}, S::achado, "\U0001F600-0010", "\U0001F600-0009"},
    // Equal counters written with other zero padding: the style's own
    // number when it is among the largest, else the first registered.
    {{"0010", "010", "0003"}, S::achado, "0011", "0003"},
    {{"010", "0010"}, S::achado, "0011", "0010"},
    {{"0010", "010"}, S::achado, "011", "010"},
    {{"0000", "00"}, S::achado, "01", "00"},
    {{"0007/2026", "07/2026", "0001/2025"}, S::achado, "0008/2026", "0001/2025"},
    // Blanks alone are no number.
    {{"SEM NUMERO", "\t\u00a0"}, S::sem_padrao, {}, "SEM NUMERO"},
};

} // namespace

TEST(ProximoNumero, FollowsTheStyleOfTheMostRecentNumberWithACounter)
{
    for (const CasoProximo& c : casos_proximo) {
        // The plain function over a list, with no database: this pins the rule itself.
        const ProximoNumero r = proximo_numero(c.numeros);
        EXPECT_EQ(r.situacao, c.situacao) << c.numeros.join(',').toStdString();
        EXPECT_EQ(r.numero, c.numero) << c.numeros.join(',').toStdString();
        EXPECT_EQ(r.estilo_de, c.estilo_de) << c.numeros.join(',').toStdString();
    }
}

// The register answers through the index of the numbers' parts; it must come
// to what the rule gives over every number read.
TEST(ProximoNumero, TheRegisterGivesWhatTheRuleGivesOverItsNumbers)
{
    for (const CasoProximo& c : casos_proximo) {
        // A new database for each case, so no number from one case can set the style of the next.
        BancoTemporario tmp;
        tmp.executar(BancoTemporario::esquema());
        const RegistroCertificados registro(tmp.pasta());
        for (const QString& n : c.numeros)
            registro.registrar(certificado(n));
        // Computed by the register from its stored rows; the line below applies the plain rule to
        // the same numbers read back.
        const ProximoNumero r = registro.proximo_numero();
        const ProximoNumero lista = proximo_numero(registro.numeros());
        EXPECT_EQ(r.situacao, c.situacao) << c.numeros.join(',').toStdString();
        EXPECT_EQ(r.numero, c.numero) << c.numeros.join(',').toStdString();
        EXPECT_EQ(r.estilo_de, c.estilo_de) << c.numeros.join(',').toStdString();
        // The table has no column for the prefix and the year, so these two are compared with the
        // list's result instead.
        EXPECT_EQ(r.prefixo, lista.prefixo) << c.numeros.join(',').toStdString();
        EXPECT_EQ(r.com_ano, lista.com_ano) << c.numeros.join(',').toStdString();
    }
}

TEST_F(Registro, TheNextNumberTrimsEveryBlankQtKnowsAndSkipsFailedEmissions)
{
    // Each blank QChar::isSpace knows, around a number: the register's own
    // trimming must know them all too.
    for (char16_t u = 1; u != 0; ++u) {
        const QChar branco(u);
        if (!branco.isSpace())
            continue;
        const QString numero = QString(branco) + "CAL-0041" + branco;
        // Moves the style away before each blank is tried. Without it, a blank the register failed
        // to trim would go unnoticed, because the previous round's CAL-0041 would still give
        // CAL-0042.
        registro().registrar(certificado("OUTRO-0500"));
        registro().registrar(certificado(numero));
        EXPECT_EQ(registro().proximo_numero().numero, "CAL-0042") << int(u);
    }

    // A failed emission issued nothing: neither its style nor its counter.
    registro().registrar(certificado("CAL-0041"));
    // Were this failed row counted, the answer would be CAL-0901 instead of CAL-0042.
    ReservaNumero r = registro().reservar(certificado("CAL-0900"), false);
    registro().marcar_falhou(r.linha.id_certificado);
    EXPECT_EQ(registro().proximo_numero().numero, "CAL-0042");
    // Here the style is at stake: XYZ-7 is the latest row, yet CAL-0041 must still be the number
    // followed.
    r = registro().reservar(certificado("XYZ-7"), false);
    registro().marcar_falhou(r.linha.id_certificado);
    EXPECT_EQ(registro().proximo_numero().estilo_de, "CAL-0041");
    // One being issued now counts.
    registro().reservar(certificado("CAL-0950"), false);
    // A reservation not marked as failed already holds its number, so a second emission started
    // meanwhile is offered another one.
    EXPECT_EQ(registro().proximo_numero().numero, "CAL-0951");
}

TEST(ProximoNumero, TheTooltipNamesTheStyleFollowed)
{
    // Prefix and year are spelled out only when a style was found; with no counter or no numbers
    // at all, the tooltip is just the label.
    const std::pair<QStringList, const char*> casos[] = {
        {{"0001", "LAB-2026-0101"},
         "Próximo número: no estilo de \"LAB-2026-0101\", o mais recente do registro (prefixo "
         "\"LAB-2026-\", sem ano)"},
        {{"0042/2025"},
         "Próximo número: no estilo de \"0042/2025\", o mais recente do registro (sem prefixo, com "
         "\"/ano\")"},
        {{"SEM NUMERO"}, "Próximo número"},
        {{}, "Próximo número"},
    };
    for (const auto& [numeros, dica] : casos)
        EXPECT_EQ(dica_proximo_numero(proximo_numero(numeros)), dica) << numeros.join(',').toStdString();
}

// Adds what an emission needs. The dialogs and the clock are never handed to RegistroEmissao; they
// take effect by existing, so they must live as long as the test.
class Emissao : public Registro {
protected:
    void SetUp() override
    {
        // GoogleTest runs only the most derived SetUp, so the schema has to be requested here.
        Registro::SetUp();
        QFile f(pdf());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The digest expected further down is the SHA-256 of exactly these three bytes; changing
        // them means changing it too.
        f.write("abc");
    }
    QString pdf() const { return tmp.pasta() + "certificado.pdf"; }
    RegistroEmissao emissao() const { return RegistroEmissao(tmp.pasta()); }

    teste::DialogosRoteirizados dialogos;
    // Source of both forms of the date in the tests: "2026-03-05T14:07:09" in the row and
    // "05/03/2026" in the question.
    teste::RelogioFixo relogio{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    FichaCalibracao calibracao;
};

TEST_F(Emissao, TheRowHoldsTheRecordThePathsAndThePdfsSha256)
{
    calibracao.definir("n_certificado", "0427/2026");
    calibracao.definir("nome_cliente", "Indústria Exemplo");
    calibracao.definir("n_serie_ger", "QPC0012345");
    calibracao.definir("data_emissao", "05/03/2026");
    // Success is silent: no box may appear, and the row is then read back through the register.
    emissao().registrar(calibracao, pdf(), tmp.pasta() + "calibracao.qpcx");
    EXPECT_TRUE(dialogos.caixas.empty());
    const std::vector<CertificadoEmitido> linhas = registro().listar();
    ASSERT_EQ(linhas.size(), 1u);
    const CertificadoEmitido& c = linhas[0];
    EXPECT_EQ(c.n_certificado, "0427/2026");
    EXPECT_EQ(c.nome_cliente, "Indústria Exemplo");
    EXPECT_EQ(c.n_serie_ger, "QPC0012345");
    EXPECT_EQ(c.data_emissao, "05/03/2026");
    EXPECT_EQ(c.caminho_pdf, pdf());
    EXPECT_EQ(c.caminho_qpcx, tmp.pasta() + "calibracao.qpcx");
    EXPECT_EQ(c.sha256_pdf, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(c.gravado_em, "2026-03-05T14:07:09");
    EXPECT_EQ(verificar_integridade(c), Integridade::integro);

    QFile f(pdf());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("d");
    // Closing flushes the added byte; the check reads the file by its path and would otherwise
    // find the old content.
    f.close();
    EXPECT_EQ(verificar_integridade(c), Integridade::alterado);
    ASSERT_TRUE(QFile::remove(pdf()));
    // A missing PDF is told apart from a changed one, so the reader knows whether there is a file
    // to look at.
    EXPECT_EQ(verificar_integridade(c), Integridade::nao_encontrado);
}

TEST_F(Emissao, ARegisterThatCannotBeWrittenOnlyWarns)
{
    const teste::EsperaBancoCurta espera;
    const OutraConexao outra(tmp.caminho(), "BEGIN EXCLUSIVE");
    // Unreadable too: no question, the emission goes on.
    EXPECT_TRUE(emissao().confirmar_numero("0001"));
    // The failure must not escape as an exception: the PDF already exists, so the user gets a
    // warning with the engine's text after the line break.
    emissao().registrar(calibracao, pdf(), {});
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::aviso);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Registro de certificados");
    EXPECT_EQ(dialogos.caixas[0].texto,
              "O certificado foi gravado, mas não entrou no registro de certificados:\ndatabase is locked");
}

TEST_F(Emissao, ANumberIssuedBeforeAsksToEmitItAsARevision)
{
    calibracao.definir("n_certificado", "0042/2025");
    calibracao.definir("nome_cliente", "Usina São João");
    // Recorded under the fixed clock, which is where the 05/03/2026 in the question comes from.
    emissao().registrar(calibracao, pdf(), {});
    // A numberless certificate in the register makes no later one repeated.
    registro().registrar(certificado(""));
    EXPECT_TRUE(emissao().confirmar_numero("0043/2025"));
    EXPECT_TRUE(emissao().confirmar_numero(""));
    EXPECT_TRUE(emissao().confirmar_numero("  "));
    EXPECT_TRUE(dialogos.caixas.empty());

    // Scripts the next answer: no text stands for cancelling, which stops the emission; a typed
    // reason lets it go on.
    dialogos.digitar(std::nullopt);
    // The leading blank must neither hide the earlier emission nor show up in the question, whose
    // text is the same for both attempts.
    EXPECT_FALSE(emissao().confirmar_numero(" 0042/2025"));
    dialogos.digitar(QString("Cliente corrigido"));
    EXPECT_TRUE(emissao().confirmar_numero("0042/2025"));
    EXPECT_TRUE(dialogos.caixas.empty());
    ASSERT_EQ(dialogos.textos_pedidos.size(), 2u);
    for (const teste::TextoPedido& c : dialogos.textos_pedidos) {
        EXPECT_EQ(c.texto,
                  "O certificado N° 0042/2025 já foi emitido em 05/03/2026 para Usina São João. "
                  "Emitir de novo com o mesmo número?\n\nMotivo da revisão (impresso no certificado):");
        EXPECT_EQ(c.botoes, QStringList({"Emitir como revisão", "Cancelar"}));
    }
}

TEST(TextoJaEmitido, NamesTheClientOnlyWhenThereIsOne)
{
    // A client of blanks alone is treated as none, and the full stop is added even after a name
    // that ends in one, as "S.A.." would show; the expected text has a single stop there.
    const std::pair<const char*, const char*> casos[] = {
        {"Usina Sol", "O certificado N° 0042 já foi emitido em 05/03/2026 para Usina Sol."},
        {"Indústria Exemplo S.A.",
         "O certificado N° 0042 já foi emitido em 05/03/2026 para Indústria Exemplo S.A."},
        {"", "O certificado N° 0042 já foi emitido em 05/03/2026."},
        {"  ", "O certificado N° 0042 já foi emitido em 05/03/2026."},
    };
    for (const auto& [cliente, texto] : casos)
        EXPECT_EQ(RegistroEmissao::texto_ja_emitido(certificado(" 0042", cliente)), texto) << cliente;
}

TEST_F(Emissao, TheNextNumberFillsTheRecordOrSaysWhyNot)
{
    // With an empty register there is nothing to follow, so the field stays empty and a box asks
    // for the first number.
    emissao().preencher_proximo_numero(calibracao);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto, "Nenhum certificado no registro ainda: digite o primeiro número.");
    EXPECT_TRUE(calibracao.valor("n_certificado").isEmpty());

    registro().registrar(certificado("CAL-0099"));
    emissao().preencher_proximo_numero(calibracao);
    EXPECT_EQ(calibracao.valor("n_certificado"), "CAL-0100");
    // Still the one box from the empty register: filling the field shows nothing.
    EXPECT_EQ(dialogos.caixas.size(), 1u);

    // An odd number does not block the register for good.
    registro().registrar(certificado("avulso 7b"));
    registro().registrar(certificado("CAL-0100-A"));
    // Both new numbers end in a letter and so have no counter; the style falls back to CAL-0099
    // and the proposal stays CAL-0100.
    EXPECT_EQ(emissao().preencher_proximo_numero(calibracao).estilo_de, "CAL-0099");
    EXPECT_EQ(calibracao.valor("n_certificado"), "CAL-0100");
    EXPECT_EQ(dialogos.caixas.size(), 1u);
}

TEST_F(Emissao, ARegisterWithoutACounterSaysSoAndNamesItsMostRecentNumber)
{
    registro().registrar(certificado("SEM NUMERO"));
    registro().registrar(certificado("avulso-A"));
    // Stands for what the user had typed, which must remain when no number can be proposed.
    calibracao.definir("n_certificado", "digitado");
    EXPECT_EQ(emissao().preencher_proximo_numero(calibracao).situacao, ProximoNumero::Situacao::sem_padrao);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Próximo número");
    EXPECT_EQ(dialogos.caixas[0].texto,
              "Nenhum número do registro termina num contador (dígitos, com prefixo ou \"/ano\"); o mais "
              "recente é \"avulso-A\": digite o número.");
    EXPECT_EQ(calibracao.valor("n_certificado"), "digitado");
}
