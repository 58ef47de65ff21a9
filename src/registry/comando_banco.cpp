#include "registry/comando_banco.h"

#include "registry/falha_banco.h"

#include <sqlite3.h>

namespace qpc {

namespace {

FalhaBanco falha_comando(sqlite3* db)
{
    return FalhaBanco(FalhaBanco::Etapa::comando, sqlite3_errmsg(db));
}

} // namespace

ComandoBanco::ComandoBanco(sqlite3* db, const char* sql, const QStringList& parametros) : db_(db)
{
    if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK)
        throw falha_comando(db_);
    for (int i = 0; i < parametros.size(); ++i) {
        const QByteArray texto = parametros[i].toUtf8();
        if (sqlite3_bind_text(st_, i + 1, texto.constData(), static_cast<int>(texto.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            // The destructor does not run for a constructor that throws.
            const FalhaBanco f = falha_comando(db_);
            sqlite3_finalize(st_);
            throw f;
        }
    }
}

ComandoBanco::~ComandoBanco()
{
    sqlite3_finalize(st_);
}

bool ComandoBanco::passo()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw falha_comando(db_);
}

QString ComandoBanco::coluna(int i) const
{
    const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return texto ? QString::fromUtf8(texto, sqlite3_column_bytes(st_, i)) : QString();
}

} // namespace qpc
