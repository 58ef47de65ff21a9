// The PostgreSQL client library as the program gets it: Debian's on Linux,
// on Windows the one cross-built by scripts/compilar-windows.sh and shipped
// beside the program (scripts/testar-windows.sh runs this test once more
// with only the shipped folder's DLLs).
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct FecharConexao {
    void operator()(PGconn* conexao) const { PQfinish(conexao); }
};
using Conexao = std::unique_ptr<PGconn, FecharConexao>;

struct LimparResultado {
    void operator()(PGresult* resultado) const { PQclear(resultado); }
};
using Resultado = std::unique_ptr<PGresult, LimparResultado>;

} // namespace

TEST(ClientePostgresql, IsTheVersion15LibraryWithThreadsAndOpenSsl)
{
    EXPECT_EQ(PQlibVersion() / 10000, 15);
    // Each dialog and emission opens its own connection, possibly off the UI thread.
    EXPECT_EQ(PQisthreadsafe(), 1);
    // The "Banco de dados" window offers the SSL modes on every system.
    const char* biblioteca_ssl = PQsslAttribute(nullptr, "library");
    ASSERT_NE(biblioteca_ssl, nullptr) << "libpq sem SSL";
    EXPECT_STREQ(biblioteca_ssl, "OpenSSL");
}

TEST(ClientePostgresql, ServerThatRefusesFailsNamingItInEverySslMode)
{
    // Nothing listens on port 1 of the loopback: the connection is refused at
    // once. Without SSL in the library, a mode that asks for it fails earlier,
    // with "sslmode value ... invalid when SSL support is not compiled in".
    for (const char* modo : {"disable", "prefer", "require", "verify-full"}) {
        const std::string parametros =
            std::string("host=127.0.0.1 port=1 dbname=qpc80 user=qpc80 connect_timeout=5 sslmode=") + modo;
        const Conexao conexao(PQconnectdb(parametros.c_str()));
        ASSERT_NE(conexao, nullptr) << modo;
        EXPECT_EQ(PQstatus(conexao.get()), CONNECTION_BAD) << modo;
        const std::string erro = PQerrorMessage(conexao.get());
        EXPECT_NE(erro.find("\"127.0.0.1\", port 1 failed"), std::string::npos) << modo << ": " << erro;
        EXPECT_EQ(erro.find("not compiled in"), std::string::npos) << modo << ": " << erro;
    }
}

TEST(ClientePostgresql, TestServerOverTcpWithAndWithoutSslAndTheCertificateChecked)
{
    // scripts/testar-windows.sh gives a server on a loopback port, SSL on with a
    // self-signed certificate (servidor.crt), and a certificate that did not
    // sign it (outro.crt): the library's SSL must work, not only be built in.
    const char* servidor = std::getenv("QPC80_POSTGRESQL_TESTE");
    const char* certificados = std::getenv("QPC80_POSTGRESQL_TESTE_CERTIFICADOS");
    if (!servidor || !certificados)
        GTEST_SKIP() << "sem servidor de teste (QPC80_POSTGRESQL_TESTE)";
    struct Caso {
        const char* modo;
        const char* autoridade;
        const char* host; // the server's own when empty
        const char* erro; // connects when empty
        bool ssl;
    };
    const Caso casos[] = {
        {"disable", "servidor.crt", "", "", false},
        {"require", "servidor.crt", "", "", true},
        {"verify-ca", "servidor.crt", "", "", true},
        // The certificate names 127.0.0.1: the host the test connects to, and
        // not "localhost", though that is the same server.
        {"verify-full", "servidor.crt", "", "", true},
        {"verify-full", "servidor.crt", "localhost", "does not match host name", false},
        {"verify-ca", "outro.crt", "", "certificate verify failed", false},
    };
    for (const Caso& c : casos) {
        const std::string autoridade = std::string(certificados) + "/" + c.autoridade;
        // Parameters apart: a Windows path needs no escaping. Those after
        // dbname override what its connection string says.
        const char* chaves[] = {"dbname", "sslmode", "sslrootcert", *c.host ? "host" : nullptr, nullptr};
        const char* valores[] = {servidor, c.modo, autoridade.c_str(), c.host, nullptr};
        const Conexao conexao(PQconnectdbParams(chaves, valores, 1));
        const std::string erro = PQerrorMessage(conexao.get());
        const std::string caso = std::string(c.modo) + " " + c.autoridade + " " + c.host + ": " + erro;
        if (*c.erro) {
            EXPECT_EQ(PQstatus(conexao.get()), CONNECTION_BAD) << caso;
            EXPECT_NE(erro.find(c.erro), std::string::npos) << caso;
            continue;
        }
        ASSERT_EQ(PQstatus(conexao.get()), CONNECTION_OK) << caso;
        EXPECT_EQ(PQsslInUse(conexao.get()), c.ssl ? 1 : 0) << caso;
        // The server's own view of the same connection.
        const Resultado resultado(
            PQexec(conexao.get(), "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        ASSERT_EQ(PQresultStatus(resultado.get()), PGRES_TUPLES_OK) << caso;
        ASSERT_EQ(PQntuples(resultado.get()), 1) << caso;
        EXPECT_STREQ(PQgetvalue(resultado.get(), 0, 0), c.ssl ? "t" : "f") << caso;
    }
}
