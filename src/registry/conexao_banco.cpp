#include "registry/conexao_banco.h"

#include "registry/comando_banco.h"
#include "registry/falha_banco.h"

#include <sqlite3.h>

namespace qpc {

namespace {

// Another program (a second instance listing the clients) may hold the file
// for a moment: wait that long for it rather than fail at once.
constexpr int espera_ocupado_ms = 1000;

void executar(sqlite3* db, const char* sql)
{
    ComandoBanco c(db, sql, {});
    while (c.passo()) {
    }
}

// The typed text as a "contains" pattern; the user's own "%" and "_" stay
// wildcards.
QString padrao_contido(const QString& texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

} // namespace

void ConexaoBanco::Fechar::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

ConexaoBanco::ConexaoBanco(const QString& caminho)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(caminho.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The engine hands back a handle even when opening fails; it carries the
    // message and must be closed too.
    db_.reset(db);
    if (rc != SQLITE_OK)
        throw FalhaBanco(FalhaBanco::Etapa::abertura, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, espera_ocupado_ms);
}

QStringList ConexaoBanco::idiomas()
{
    ComandoBanco c(db_.get(), "SELECT * FROM IDIOMA", {});
    QStringList codigos;
    while (c.passo())
        codigos << c.coluna(0);
    return codigos;
}

std::vector<Cliente> ConexaoBanco::consultar_clientes(const char* sql, const QStringList& parametros)
{
    ComandoBanco c(db_.get(), sql, parametros);
    std::vector<Cliente> linhas;
    while (c.passo())
        linhas.push_back({c.coluna(0), c.coluna(1), c.coluna(2)});
    return linhas;
}

std::vector<Cliente> ConexaoBanco::listar()
{
    return consultar_clientes("SELECT id_cliente, des_cliente, end_cliente FROM CLIENTE", {});
}

std::vector<Cliente> ConexaoBanco::procurar(const QString& des_cliente, const QString& end_cliente)
{
    return consultar_clientes(R"(SELECT id_cliente, des_cliente, end_cliente FROM CLIENTE
                                 WHERE des_cliente LIKE ?1 AND end_cliente LIKE ?2)",
                              {padrao_contido(des_cliente), padrao_contido(end_cliente)});
}

int ConexaoBanco::mudar(const char* sql, const QStringList& parametros)
{
    executar(db_.get(), "BEGIN IMMEDIATE");
    try {
        ComandoBanco c(db_.get(), sql, parametros);
        c.passo();
        const int linhas = sqlite3_changes(db_.get());
        executar(db_.get(), "COMMIT");
        return linhas;
    } catch (const FalhaBanco&) {
        // The failure already holds its text; the rollback's own outcome
        // does not matter, and closing the connection would undo it anyway.
        if (!sqlite3_get_autocommit(db_.get()))
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void ConexaoBanco::adicionar(const QString& des_cliente, const QString& end_cliente)
{
    mudar("INSERT INTO CLIENTE (des_cliente, end_cliente) VALUES (?1, ?2)", {des_cliente, end_cliente});
}

void ConexaoBanco::alterar(const QString& id_cliente, const QString& des_cliente, const QString& end_cliente)
{
    // A row deleted meanwhile (by another program) must not pass for saved.
    if (mudar("UPDATE CLIENTE SET des_cliente = ?1, end_cliente = ?2 WHERE id_cliente = ?3",
              {des_cliente, end_cliente, id_cliente}) == 0)
        throw FalhaBanco(FalhaBanco::Etapa::registro_ausente, "no such row: " + id_cliente.toStdString());
}

void ConexaoBanco::deletar(const QString& id_cliente)
{
    mudar("DELETE FROM CLIENTE WHERE id_cliente = ?1", {id_cliente});
}

} // namespace qpc
