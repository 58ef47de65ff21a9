#include "registry/conexao_banco.h"

#include "registry/falha_banco.h"

#include <sqlite3.h>

namespace qpc {

namespace {

FalhaBanco falha(FalhaBanco::Etapa etapa, sqlite3* db, int codigo)
{
    return FalhaBanco(etapa, db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo));
}

// One prepared statement with its parameters bound, finalized on every path.
class Comando {
public:
    Comando(sqlite3* db, const char* sql, const QStringList& parametros) : db_(db)
    {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr);
        if (rc != SQLITE_OK)
            throw falha(FalhaBanco::Etapa::comando, db_, rc);
        for (int i = 0; i < parametros.size(); ++i) {
            const QByteArray texto = parametros[i].toUtf8();
            const int b = sqlite3_bind_text(st_, i + 1, texto.constData(), static_cast<int>(texto.size()),
                                            SQLITE_TRANSIENT);
            if (b != SQLITE_OK)
                throw falha(FalhaBanco::Etapa::comando, db_, b);
        }
    }
    ~Comando() { sqlite3_finalize(st_); }
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    // True while a row is ready.
    bool passo()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw falha(FalhaBanco::Etapa::comando, db_, rc);
    }

    QString coluna(int i) const
    {
        const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return texto ? QString::fromUtf8(texto, sqlite3_column_bytes(st_, i)) : QString();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

void executar(sqlite3* db, const char* sql)
{
    Comando c(db, sql, {});
    while (c.passo()) {
    }
}

// The typed text as a "contains" pattern in which the user's "%" and "_"
// stand for themselves.
QString padrao_contido(QString texto)
{
    texto.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    texto.replace(QLatin1Char('%'), QLatin1String("\\%"));
    texto.replace(QLatin1Char('_'), QLatin1String("\\_"));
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
        throw falha(FalhaBanco::Etapa::abertura, db, rc);
}

QStringList ConexaoBanco::idiomas()
{
    Comando c(db_.get(), "SELECT * FROM IDIOMA", {});
    QStringList codigos;
    while (c.passo())
        codigos << c.coluna(0);
    return codigos;
}

std::vector<Cliente> ConexaoBanco::consultar_clientes(const char* sql, const QStringList& parametros)
{
    Comando c(db_.get(), sql, parametros);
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
                                 WHERE des_cliente LIKE ?1 ESCAPE '\' AND end_cliente LIKE ?2 ESCAPE '\')",
                              {padrao_contido(des_cliente), padrao_contido(end_cliente)});
}

void ConexaoBanco::mudar(const char* sql, const QStringList& parametros)
{
    executar(db_.get(), "BEGIN IMMEDIATE");
    try {
        Comando c(db_.get(), sql, parametros);
        c.passo();
        executar(db_.get(), "COMMIT");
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
    mudar("UPDATE CLIENTE SET des_cliente = ?1, end_cliente = ?2 WHERE id_cliente = ?3",
          {des_cliente, end_cliente, id_cliente});
}

void ConexaoBanco::deletar(const QString& id_cliente)
{
    mudar("DELETE FROM CLIENTE WHERE id_cliente = ?1", {id_cliente});
}

} // namespace qpc
