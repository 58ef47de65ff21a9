// Creates an empty client database with its two tables and the language row,
// only where no file exists yet.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* esquema = "CREATE TABLE CLIENTE (id_cliente INTEGER PRIMARY KEY, des_cliente TEXT, "
                                "end_cliente TEXT);"
                                "CREATE TABLE IDIOMA (idioma TEXT);"
                                "INSERT INTO IDIOMA (idioma) VALUES ('pt_BR');";

// Builds the database at `caminho`; an empty text on success, else the
// engine's message.
std::string criar(const std::string& caminho)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(caminho.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string erro;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, esquema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        erro = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (sqlite3_close(db) != SQLITE_OK && erro.empty())
        erro = "não foi possível fechar o banco";
    return erro;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // An option is never a database name: "--help" must not become a file.
    const std::string argumento = argc == 2 ? argv[1] : "";
    if (argc != 2 || argumento.empty() || argumento[0] == '-') {
        const bool ajuda = argumento == "-h" || argumento == "--help";
        std::fprintf(ajuda ? stdout : stderr, "uso: criar-banco CAMINHO/QPC80.db\n");
        return ajuda ? 0 : 2;
    }
    const fs::path destino = fs::u8path(argv[1]);
    std::error_code ec;
    if (fs::exists(destino, ec))
        return 0;
    if (destino.has_parent_path())
        fs::create_directories(destino.parent_path(), ec);

    // Built beside the target and renamed into place, so an interrupted run
    // never leaves a half-made database that the next build would keep.
    fs::path novo = destino;
    novo += ".novo";
    fs::remove(novo, ec);
    const std::string erro = criar(novo.u8string());
    if (!erro.empty()) {
        fs::remove(novo, ec);
        std::fprintf(stderr, "criar-banco: %s: %s\n", novo.u8string().c_str(), erro.c_str());
        return 1;
    }
    fs::rename(novo, destino, ec);
    if (ec) {
        fs::remove(novo, ec);
        std::fprintf(stderr, "criar-banco: %s: %s\n", destino.u8string().c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("criar-banco: %s criado\n", destino.u8string().c_str());
    return 0;
}
