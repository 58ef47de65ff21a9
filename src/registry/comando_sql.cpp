/*
 * Runs SQLite statements through small owning objects and turns the engine's error codes into
 * FalhaBanco. A Comando prepares and binds in its constructor; the caller then alternates passo()
 * and coluna() until passo() returns false. executar and em_transacao are built on it, the latter
 * wrapping the caller's changes between BEGIN and COMMIT on the same connection.
 */
#include "registry/comando_sql.h"

#include "registry/falha_banco.h"

#include <sqlite3.h>

namespace qpc::sql {

namespace {

FalhaBanco falha(FalhaBanco::Etapa etapa, sqlite3* db, int codigo)
{
    // The connection's message is the more specific one; without a handle, as when memory runs
    // out, only the code's general text is left.
    return FalhaBanco(etapa, db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo));
}

} // namespace

void FecharBanco::operator()(sqlite3* db) const
{
    // The v2 form puts off the real closing while a statement is still unfinalized, where the
    // plain one would refuse.
    sqlite3_close_v2(db);
}

Banco abrir(const QString& caminho)
{
    sqlite3* bruto = nullptr;
    const int rc = sqlite3_open_v2(caminho.toUtf8().constData(), &bruto, SQLITE_OPEN_READWRITE, nullptr);
    // The engine hands back a handle even when opening fails; it carries the
    // message and must be closed too.
    Banco db(bruto);
    if (rc != SQLITE_OK)
        throw falha(FalhaBanco::Etapa::abertura, bruto, rc);
    return db;
}

Comando::Comando(sqlite3* db, const char* sql, const QVariantList& parametros) : db_(db)
{
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr);
    if (rc != SQLITE_OK)
        throw falha(FalhaBanco::Etapa::comando, db_, rc);
    // SQLite numbers parameters from 1 and the list counts from 0: element 0 goes to ?1.
    for (int i = 0; i < parametros.size(); ++i) {
        const QVariant& p = parametros[i];
        int b = SQLITE_OK;
        if (!p.isValid()) {
            b = sqlite3_bind_null(st_, i + 1);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            b = sqlite3_bind_int64(st_, i + 1, p.toLongLong());
        } else {
            const QByteArray texto = p.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine take its own copy, needed because `texto` is gone
            // before the statement runs.
            b = sqlite3_bind_text(st_, i + 1, texto.constData(), static_cast<int>(texto.size()),
                                  SQLITE_TRANSIENT);
        }
        if (b != SQLITE_OK)
            throw falha(FalhaBanco::Etapa::comando, db_, b);
    }
}

Comando::~Comando()
{
    sqlite3_finalize(st_);
}

bool Comando::passo()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw falha(FalhaBanco::Etapa::comando, db_, rc);
}

QString Comando::coluna(int i) const
{
    const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    // The length is asked for after the text, so it counts the bytes of the UTF-8 form just
    // produced.
    return texto ? QString::fromUtf8(texto, sqlite3_column_bytes(st_, i)) : QString();
}

void executar(sqlite3* db, const char* sql)
{
    Comando c(db, sql);
    while (c.passo()) {
    }
}

void em_transacao(sqlite3* db, const std::function<void()>& mudanca)
{
    // IMMEDIATE takes the write lock at the start, so `mudanca` cannot read first and then find
    // another writer in its way when it begins to write.
    executar(db, "BEGIN IMMEDIATE");
    try {
        mudanca();
        executar(db, "COMMIT");
    } catch (const FalhaBanco&) {
        // The failure already holds its text; the rollback's own outcome
        // does not matter, and closing the connection would undo it anyway.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QString padrao_contido(QString texto)
{
    // The backslash goes first; done later, it would double the ones added before "%" and "_". So
    // 5%_a becomes %5\%\_a%, and an empty text becomes %%, which matches whatever is not NULL.
    texto.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    texto.replace(QLatin1Char('%'), QLatin1String("\\%"));
    texto.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

} // namespace qpc::sql
