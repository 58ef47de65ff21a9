// Creates an empty client database with its two tables and the language row,
// only where no file exists yet; or the program's tables on a PostgreSQL
// server, and copies a lab's QPC80.db into them.

#include "registry/copia_servidor.h"
#include "registry/escolha_banco.h"
#include "registry/falha_banco.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Runs as one script in a single sqlite3_exec call, so IDIOMA exists before its row goes in. There
// is no IF NOT EXISTS: the script needs an empty database, which criar_arquivo provides by
// removing any leftover temporary file first.
constexpr const char* esquema = "CREATE TABLE CLIENTE (id_cliente INTEGER PRIMARY KEY, des_cliente TEXT, "
                                "end_cliente TEXT);"
                                "CREATE TABLE IDIOMA (idioma TEXT);"
                                "INSERT INTO IDIOMA (idioma) VALUES ('pt_BR');";

constexpr const char* uso =
    "uso: criar-banco CAMINHO/QPC80.db\n"
    "     criar-banco --postgresql CONEXAO\n"
    "     criar-banco --copiar-de CAMINHO/QPC80.db --postgresql CONEXAO\n"
    "CONEXAO: \"host=... dbname=... user=...\" ou \"postgresql://usuario@host/banco\",\n"
    "sem a senha (ela vem do arquivo de senhas do PostgreSQL, PGPASSFILE).\n";

// Builds the database at `caminho`; an empty text on success, else the
// engine's message.
std::string criar(const std::string& caminho)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(caminho.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string erro;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, esquema, nullptr, nullptr, nullptr);
    // A failed open usually still leaves a handle that holds the message. The handle is null only
    // when SQLite could not allocate it, and then the code alone supplies the text.
    if (rc != SQLITE_OK)
        erro = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Runs after a failure too, because a handle from a failed open must also be released; closing
    // a null one does nothing. An earlier message is kept over this one.
    if (sqlite3_close(db) != SQLITE_OK && erro.empty())
        erro = "não foi possível fechar o banco";
    return erro;
}

int criar_arquivo(const char* caminho)
{
    namespace fs = std::filesystem;
    // The argument's bytes are read as UTF-8, the encoding sqlite3_open_v2 also expects when criar
    // gets the name back.
    const fs::path destino = fs::u8path(caminho);
    std::error_code ec;
    // Whatever already stands at the path counts as done: exit code 0, nothing printed, content
    // not looked at.
    if (fs::exists(destino, ec))
        return 0;
    // A bare file name has no parent, so there is nothing to create. A folder that could not be
    // made shows up below, when criar fails to open its file.
    if (destino.has_parent_path())
        fs::create_directories(destino.parent_path(), ec);

    // Built beside the target and renamed into place, so an interrupted run
    // never leaves a half-made database that the next build would keep.
    fs::path novo = destino;
    // Appends to the name without a separator: QPC80.db becomes QPC80.db.novo in the same folder,
    // which keeps the rename inside one file system.
    novo += ".novo";
    // A leftover that already had its tables would make CREATE TABLE fail.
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

// Returns the exit code: 0 when done, 1 when the database fails, 2 when the connection text is
// refused. An empty `origem` means that only the tables are wanted.
int no_servidor(const QString& conexao, const QString& origem)
{
    try {
        qpc::validar_conexao(conexao);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "criar-banco: %s\n", e.what());
        return 2;
    }
    // Kept in a named variable because the printf calls below use its raw pointer.
    const QByteArray servidor = qpc::descrever_servidor(conexao).toUtf8();
    try {
        if (origem.isEmpty()) {
            if (qpc::criar_esquema_servidor(conexao))
                std::printf("criar-banco: tabelas criadas em %s\n", servidor.constData());
            else
                std::printf("criar-banco: %s já tem as tabelas; nada mudou\n", servidor.constData());
            return 0;
        }
        const qpc::ContagemCopia n = qpc::copiar_para_servidor(origem, conexao);
        std::printf("criar-banco: copiados para %s: %d clientes, %d textos de idioma, %d certificados\n",
                    servidor.constData(), n.clientes, n.idiomas, n.certificados);
        return 0;
    } catch (const qpc::FalhaBanco& f) {
        std::fprintf(stderr, "criar-banco: %s%s\n", origem.isEmpty() ? "" : "nada foi copiado: ", f.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::fputs(uso, stdout);
        return 0;
    }
    // An option is never a database name: "--help" must not become a file.
    if (args.size() == 1 && !args[0].isEmpty() && !args[0].startsWith('-'))
        return criar_arquivo(argv[1]);
    QString conexao, origem;
    // Options come as name and value pairs, so only two or four arguments can be right.
    bool valido = args.size() == 2 || args.size() == 4;
    // A repeated option finds its variable already filled and falls to the last branch, so
    // "--postgresql A --postgresql B" is a usage error.
    for (int i = 0; valido && i + 1 < args.size(); i += 2) {
        if (args[i] == "--postgresql" && conexao.isEmpty())
            conexao = args[i + 1];
        else if (args[i] == "--copiar-de" && origem.isEmpty())
            origem = args[i + 1];
        else
            valido = false;
    }
    // The last test catches --copiar-de with an empty value; without it, a requested copy would
    // turn into a plain table creation.
    if (!valido || conexao.isEmpty() || (args.size() == 4 && origem.isEmpty())) {
        std::fputs(uso, stderr);
        return 2;
    }
    return no_servidor(conexao, origem);
}
