// The PostgreSQL client library as the program gets it: Debian's on Linux,
// on Windows the one cross-built by scripts/compilar-windows.sh and shipped
// beside the program (scripts/testar-windows.sh runs this test once more
// with only the shipped folder's DLLs).
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct FecharConexao {
    void operator()(PGconn* conexao) const { PQfinish(conexao); }
};
using Conexao = std::unique_ptr<PGconn, FecharConexao>;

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
