/*
 * Tests the client registry against real databases: a temporary SQLite file and, for the client
 * operations, also a PostgreSQL server. Tests open a new connection for nearly every operation, so
 * what one call wrote must be visible to the next through the database itself. Raw SQL run beside
 * the registry prepares damaged, locked or changed data, and failures are judged by their stage
 * and the engine's text. The last tests run the tool that creates the database as a separate
 * process.
 */
#include "registry/banco_clientes.h"
#include "registry/comando_banco.h"
#include "registry/falha_banco.h"
#include "support/banco_temporario.h"
#include "support/servidor_postgresql.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>
#include <thread>

#include <sqlite3.h>

using namespace qpc;
using teste::BancoTemporario;

namespace {

// The file's bytes; nothing when there is no file.
std::optional<QByteArray> conteudo(const QString& caminho)
{
    QFile f(caminho);
    // An absent file and an empty one stay distinct, so a test can notice a file that was created
    // where there was none.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QStringList nomes(const std::vector<Cliente>& linhas)
{
    QStringList n;
    for (const Cliente& c : linhas)
        n << c.des_cliente;
    return n;
}

// Names and addresses that break a statement built from the text, and some
// that the user's wildcards tell apart.
const std::vector<std::pair<QString, QString>> clientes_dificeis = {
    {"O'Brien & Filhos", "Rua d'Ajuda, 12"},
    {"Robert'); DROP TABLE CLIENTE;--", "\"Aspas\" duplas"},
    {"50% Desconto", "Av. 100%"},
    {"500 Ltda", "Rua 5"},
    {"a_b Metrologia", "Travessa_1"},
    {"axb Metrologia", "Travessa 1"},
    {"Barra \\ Invertida", "C:\\Rua"},
    {"São João Ltda", "Praça da Sé"},
    {"SÃO PEDRO", "Rua Ação"},
    {"JOAO SILVA", "Rua A"},
};

void semear(const BancoClientes& banco)
{
    // Each client is added through its own connection, in list order; tests rely on that order
    // when they compare by index.
    for (const auto& [nome, endereco] : clientes_dificeis)
        banco.conectar().adicionar(nome, endereco);
}

// For tests that need the local file alone, such as those that add triggers or hold locks. The
// tables are created in SetUp, before each test body.
class Banco : public ::testing::Test {
protected:
    void SetUp() override { tmp.executar(BancoTemporario::esquema()); }

    // The leading colons reach the free function; without them the member would find only itself.
    void semear() { ::semear(banco); }

    BancoTemporario tmp;
    // Must stay below tmp: members are initialised in declaration order, and this one takes its
    // folder from it.
    BancoClientes banco{tmp.pasta()};
};

// The client operations behave the same on the local file and on the lab's
// server (a fresh database on the test's own PostgreSQL).
class ClientesNosDoisBancos : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) == "local") {
            tmp.executar(BancoTemporario::esquema());
            // Filled in here because the kind of database is known only from the test's parameter.
            banco.emplace(tmp.pasta());
            return;
        }
        QPC80_SERVIDOR_OU_PULAR(servidor);
        banco.emplace(banco_servidor(servidor->banco_novo()));
    }

    void semear() { ::semear(*banco); }

    BancoTemporario tmp;
    // Empty until SetUp has run; the tests dereference it without a check.
    std::optional<BancoClientes> banco;
};

// Names each run after its database, so a failure tells which of the two it came from.
INSTANTIATE_TEST_SUITE_P(Bancos, ClientesNosDoisBancos, ::testing::Values("local", "servidor"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

TEST_F(Banco, DatabaseFileIsQpc80DbInTheGivenOrInstallFolder)
{
    // The name is joined on directly, so the folder text has to end with its separator.
    EXPECT_EQ(banco.nome_banco(), tmp.pasta() + "QPC80.db");
    definir_local_instalado(tmp.pasta());
    EXPECT_EQ(BancoClientes().nome_banco(), tmp.caminho());
    // The install folder is set outside the fixture and would outlast this test, so it is cleared
    // again.
    definir_local_instalado(QString());
}

TEST_P(ClientesNosDoisBancos, AddedTextsComeBackExactlyInOrderWithTheirOwnIds)
{
    semear();
    banco->conectar().adicionar("JOAO SILVA", "Rua A"); // the same pair again is a new client
    const std::vector<Cliente> linhas = banco->conectar().listar();
    ASSERT_EQ(linhas.size(), clientes_dificeis.size() + 1);
    QStringList ids;
    for (size_t i = 0; i < clientes_dificeis.size(); ++i) {
        EXPECT_EQ(linhas[i].des_cliente, clientes_dificeis[i].first);
        EXPECT_EQ(linhas[i].end_cliente, clientes_dificeis[i].second);
        ids << linhas[i].id_cliente;
    }
    EXPECT_EQ(linhas.back().des_cliente, "JOAO SILVA");
    // The row compared with is the first JOAO SILVA, the last of the seeded list: equal texts,
    // different ids.
    EXPECT_NE(linhas.back().id_cliente, linhas[clientes_dificeis.size() - 1].id_cliente);
    ids << linhas.back().id_cliente;
    ids.removeDuplicates();
    // Ten seeded clients and the repeated one give 11 rows; any shared id would shorten the list.
    EXPECT_EQ(ids.size(), static_cast<int>(linhas.size()));
}

TEST_P(ClientesNosDoisBancos, ChangeAndDeleteTouchOnlyTheRowWithThatId)
{
    semear();
    const std::vector<Cliente> antes = banco->conectar().listar();
    const Cliente alvo = antes[1];
    // The new texts hold a quote and both wildcards, which must be stored as plain characters.
    banco->conectar().alterar(alvo.id_cliente, "Nome '%_ novo", "Endereço \"novo\"");
    std::vector<Cliente> esperado = antes;
    esperado[1] = {alvo.id_cliente, "Nome '%_ novo", "Endereço \"novo\""};
    // Comparing the whole list also catches a change to another row or a shift in the order.
    EXPECT_EQ(banco->conectar().listar(), esperado);

    banco->conectar().deletar(antes[0].id_cliente);
    esperado.erase(esperado.begin());
    EXPECT_EQ(banco->conectar().listar(), esperado);
}

TEST_P(ClientesNosDoisBancos, SearchIsContainsWithCaseFoldedForAToZOnlyAndTheUsersWildcards)
{
    semear();
    struct Caso {
        QString nome, endereco;
        QStringList esperado;
    };
    // Both fields must match: "Ltda" with "Rua" leaves out São João Ltda, whose address starts
    // with "Praça". The user's wildcards work inside the contains search, so "50%" also finds "500
    // Ltda", while an empty field excludes no one. A backslash has to match itself, although
    // PostgreSQL's LIKE takes it as an escape character by default.
    const Caso casos[] = {
        {"", "", nomes(banco->conectar().listar())},
        {"joao", "", {"JOAO SILVA"}},
        {"são", "", {"São João Ltda"}}, // "Ã" is not folded to "ã"
        {"50%", "", {"50% Desconto", "500 Ltda"}},
        {"%", "", nomes(banco->conectar().listar())},
        {"a_b", "", {"a_b Metrologia", "axb Metrologia"}},
        {"_", "", nomes(banco->conectar().listar())},
        {"", "travessa_", {"a_b Metrologia", "axb Metrologia"}},
        {"s_o ", "", {"São João Ltda", "SÃO PEDRO"}}, // "_" is one character, "ã" too
        {"\\", "", {"Barra \\ Invertida"}},
        {"o'brien", "d'ajuda", {"O'Brien & Filhos"}},
        {"metrologia", "travessa 1", {"axb Metrologia"}},
        {"Ltda", "Rua", {"500 Ltda"}},
        {"', '", "", {}},
        {"ninguém", "", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nomes(banco->conectar().procurar(c.nome, c.endereco)), c.esperado)
            << c.nome.toStdString() << " / " << c.endereco.toStdString();
}

TEST_F(Banco, FailuresCarryTheEnginesTextAndStage)
{
    using Op = std::function<void(ConexaoBanco&)>;
    // Every operation of a connection used in these tests is run against each broken database,
    // since each one has its own statement that could fail differently.
    const std::pair<const char*, Op> operacoes[] = {
        {"idiomas", [](ConexaoBanco& c) { c.idiomas(); }},
        {"listar", [](ConexaoBanco& c) { c.listar(); }},
        {"procurar", [](ConexaoBanco& c) { c.procurar("a", "b"); }},
        {"adicionar", [](ConexaoBanco& c) { c.adicionar("a", "b"); }},
        {"alterar", [](ConexaoBanco& c) { c.alterar("1", "a", "b"); }},
        {"deletar", [](ConexaoBanco& c) { c.deletar("1"); }},
    };
    struct Caso {
        const char* banco;
        std::function<void(const BancoTemporario&)> preparar;
        FalhaBanco::Etapa etapa;
        const char* idioma;  // the text for IDIOMA
        const char* cliente; // the text for every CLIENTE statement
    };
    // A missing file fails while opening. A file that is no database opens without complaint,
    // because SQLite does not read it until the first statement, so that failure belongs to the
    // command stage.
    const Caso casos[] = {
        {"missing", [](const BancoTemporario&) {}, FalhaBanco::Etapa::abertura,
         "unable to open database file", "unable to open database file"},
        {"no tables", [](const BancoTemporario& b) { b.executar("CREATE TABLE OUTRA (x);"); },
         FalhaBanco::Etapa::comando, "no such table: IDIOMA", "no such table: CLIENTE"},
        {"not a database",
         [](const BancoTemporario& b) { b.copiar_de(QPC80_FIXTURES "/registro/nao_e_banco.db"); },
         FalhaBanco::Etapa::comando, "file is not a database", "file is not a database"},
    };
    for (const Caso& caso : casos) {
        const BancoTemporario b;
        caso.preparar(b);
        // For the missing database this holds nothing, so the comparison after the loop also
        // proves that no empty file was created.
        const std::optional<QByteArray> antes = conteudo(b.caminho());
        for (const auto& [nome, op] : operacoes) {
            SCOPED_TRACE(std::string(caso.banco) + " / " + nome);
            try {
                // Connecting is inside the try as well, because the failure may come from there or
                // from the operation.
                ConexaoBanco c = BancoClientes(b.pasta()).conectar();
                op(c);
                ADD_FAILURE() << "no failure";
            } catch (const FalhaBanco& f) {
                EXPECT_EQ(f.etapa(), caso.etapa);
                // The idiomas operation reads another table than the rest, so its text may name a
                // different one.
                EXPECT_STREQ(f.what(), std::string(nome) == "idiomas" ? caso.idioma : caso.cliente);
            }
        }
        // Nothing was created or written.
        EXPECT_EQ(conteudo(b.caminho()), antes) << caso.banco;
    }
}

TEST_F(Banco, RefusedChangeLeavesTheDataAndNoLockBehind)
{
    semear();
    const std::vector<Cliente> antes = banco.conectar().listar();
    // The insert trigger fires after the row is in the table, so the refusal has to take it out
    // again. RAISE(ABORT) undoes the statement but leaves an open transaction open; ending it is
    // up to the registry.
    tmp.executar(
        "CREATE TRIGGER guarda BEFORE DELETE ON CLIENTE BEGIN SELECT RAISE(ABORT, 'recusado'); END;"
        "CREATE TRIGGER guarda2 AFTER INSERT ON CLIENTE BEGIN SELECT RAISE(ABORT, 'recusado'); END;");
    for (const auto& op :
         std::vector<std::function<void()>>{[&] { banco.conectar().deletar(antes[0].id_cliente); },
                                            [&] { banco.conectar().adicionar("Novo", "Rua"); }}) {
        try {
            op();
            ADD_FAILURE() << "no failure";
        } catch (const FalhaBanco& f) {
            EXPECT_EQ(f.etapa(), FalhaBanco::Etapa::comando);
            EXPECT_STREQ(f.what(), "recusado");
        }
        // Read through a new connection, so this shows what the file holds and not what the failed
        // connection saw.
        EXPECT_EQ(banco.conectar().listar(), antes);
        // Another program could take the whole file at once: no connection
        // or transaction was left open.
        EXPECT_NO_THROW(tmp.executar("BEGIN EXCLUSIVE; COMMIT;"));
    }
}

TEST_F(Banco, ChangeOfARowDeletedMeanwhileFailsAndChangesNothing)
{
    semear();
    const Cliente alvo = banco.conectar().listar()[2];
    // Deletes behind the registry's back, after the id was read, as another program could between
    // listing and editing.
    tmp.executar("DELETE FROM CLIENTE WHERE id_cliente = " + alvo.id_cliente + ";");
    const std::vector<Cliente> antes = banco.conectar().listar();
    try {
        banco.conectar().alterar(alvo.id_cliente, "Editado", "Rua nova");
        ADD_FAILURE() << "no failure";
    } catch (const FalhaBanco& f) {
        // An update that matches no row is no error to the engine, hence a stage of its own for
        // this case.
        EXPECT_EQ(f.etapa(), FalhaBanco::Etapa::registro_ausente);
    }
    EXPECT_EQ(banco.conectar().listar(), antes);
    // A row that is there but already holds these values still counts as changed.
    EXPECT_NO_THROW(
        banco.conectar().alterar(antes[0].id_cliente, antes[0].des_cliente, antes[0].end_cliente));
}

TEST_F(Banco, AChangeWaitsForAnotherProgramReadingTheFile)
{
    semear();
    // Another program in the middle of a read holds the file shared; it lets
    // go a moment later.
    std::promise<void> lendo;
    // The thread uses tmp and lendo by reference, so it has to be joined before they go out of
    // scope.
    std::thread leitor([&] {
        sqlite3* outro = nullptr;
        sqlite3_open_v2(tmp.caminho().toUtf8().constData(), &outro, SQLITE_OPEN_READONLY, nullptr);
        // A plain BEGIN takes no lock yet; the shared lock comes with the first step of the
        // SELECT.
        sqlite3_exec(outro, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(outro, "SELECT * FROM CLIENTE", -1, &st, nullptr);
        const int passo = sqlite3_step(st);
        // Signals only once a row has been read. Any earlier, the insert could run before the lock
        // exists and the test would prove nothing.
        lendo.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The unfinished statement and its transaction hold the lock through the pause; it goes
        // when both have ended.
        sqlite3_finalize(st);
        sqlite3_exec(outro, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(outro);
        // Checked after the signal and the clean-up, so a failed read is reported without leaving
        // the main thread waiting.
        EXPECT_EQ(passo, SQLITE_ROW);
    });
    lendo.get_future().wait();
    EXPECT_NO_THROW(banco.conectar().adicionar("Novo", "Rua"));
    // Reached even if the insert throws, since the macro above catches it; destroying a thread
    // that was not joined would end the program.
    leitor.join();
    EXPECT_EQ(banco.conectar().listar().back().des_cliente, "Novo");
}

TEST(ComandoBanco, AFailedBindLeavesNoStatementBehind)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Values may take 8 bytes at most: "curto" fits with 5 and the second text does not, so the
    // failure comes after the statement was prepared and one value bound.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 8);
    try {
        // When a constructor throws, the object's own destructor does not run, so the statement
        // has to be released on the way out.
        ComandoBanco c(db, "SELECT ?1, ?2", {"curto", "longo demais para o limite"});
        ADD_FAILURE() << "no failure";
    } catch (const FalhaBanco& f) {
        EXPECT_EQ(f.etapa(), FalhaBanco::Etapa::comando);
        EXPECT_STREQ(f.what(), "string or blob too big");
    }
    EXPECT_EQ(sqlite3_next_stmt(db, nullptr), nullptr);
    // A second check of the same thing: sqlite3_close refuses with SQLITE_BUSY while a statement
    // is still unfinalised.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

TEST(BancoInstalado, ToolMakesAnEmptyPortugueseDatabaseAndNeverOverwritesIt)
{
    const BancoTemporario b;
    // Waits for the tool to end and gives its exit code.
    const auto criar = [&] { return QProcess::execute(QPC80_BIN "/criar-banco", {b.caminho()}); };
    ASSERT_EQ(criar(), 0);
    const BancoClientes banco(b.pasta());
    EXPECT_EQ(banco.conectar().idiomas(), QStringList{"pt_BR"});
    EXPECT_TRUE(banco.conectar().listar().empty());
    banco.conectar().adicionar("Cliente guardado", "Rua 1");
    // Makes the file differ from a new one: if the second run replaced it, the language would be
    // pt_BR again and the client gone.
    b.executar("UPDATE IDIOMA SET idioma = 'en_US';");
    // Finding the database already there counts as success, not as an error.
    ASSERT_EQ(criar(), 0);
    EXPECT_EQ(banco.conectar().idiomas(), QStringList{"en_US"});
    EXPECT_EQ(nomes(banco.conectar().listar()), QStringList{"Cliente guardado"});
    EXPECT_FALSE(QFile::exists(b.caminho() + ".novo"));

    // The build put one beside the program.
    const BancoClientes junto(QPC80_BIN "/");
    // Only checks that the file has its tables and a language; its clients are left open, so
    // nothing is assumed about their number.
    EXPECT_FALSE(junto.conectar().idiomas().isEmpty());
    EXPECT_NO_THROW(junto.conectar().listar());
}

TEST(BancoInstalado, ToolTakesNoOptionForAPath)
{
    const QTemporaryDir pasta;
    struct Caso {
        QString argumento;
        int codigo;
    };
    // A request for help succeeds with 0. Another text with leading dashes is refused with 2 even
    // though it ends like a database name, and so is an empty argument.
    for (const Caso& c : {Caso{"--help", 0}, Caso{"-h", 0}, Caso{"--x.db", 2}, Caso{"", 2}}) {
        QProcess p;
        // A relative path such as "--x.db" would be created in this folder, so finding it empty
        // afterwards proves that nothing was written.
        p.setWorkingDirectory(pasta.path());
        p.start(QPC80_BIN "/criar-banco", {c.argumento});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), c.codigo) << c.argumento.toStdString();
        EXPECT_TRUE(QDir(pasta.path()).isEmpty()) << c.argumento.toStdString();
    }
}
