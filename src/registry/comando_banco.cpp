#include "registry/comando_banco.h"

#include "core/preferencias.h"
#include "registry/falha_banco.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>

namespace qpc {

namespace {

std::atomic<int> espera_ocupado_ms{ESPERA_BANCO_PADRAO_MS};

FalhaBanco falha_comando(sqlite3* db)
{
    return FalhaBanco(FalhaBanco::Etapa::comando, sqlite3_errmsg(db));
}

} // namespace

void definir_espera_banco_ms(int ms)
{
    espera_ocupado_ms = ms < 0 ? 0 : ms;
}

int espera_banco_ms()
{
    return espera_ocupado_ms;
}

void aplicar_espera_banco_preferida()
{
    bool lido = false;
    const double segundos = preferencias_programa().value(CHAVE_ESPERA_BANCO).toDouble(&lido);
    // Up to an hour; anything else is a slip of the hand.
    definir_espera_banco_ms(lido && segundos >= 0 && segundos <= 3600 ? static_cast<int>(segundos * 1000)
                                                                      : ESPERA_BANCO_PADRAO_MS);
}

void FecharBanco::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

BancoAberto abrir_banco(const QString& caminho)
{
    // No file, no register: refused as the engine would refuse it, without
    // its start-up and its three attempts to open (an emission without
    // QPC80.db asks three times).
    if (!caminho.isEmpty() && !QFileInfo::exists(caminho))
        throw FalhaBanco(FalhaBanco::Etapa::abertura, sqlite3_errstr(SQLITE_CANTOPEN));
    sqlite3* bruto = nullptr;
    // A connection lives for one operation on one thread: the engine's own
    // locks around every call would only cost time (a tenth of a long list).
    const int rc = sqlite3_open_v2(caminho.toUtf8().constData(), &bruto,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine hands back a handle even when opening fails; it carries the
    // message and must be closed too.
    BancoAberto db(bruto);
    if (rc != SQLITE_OK)
        throw FalhaBanco(FalhaBanco::Etapa::abertura, bruto ? sqlite3_errmsg(bruto) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(bruto, espera_ocupado_ms.load());
    return db;
}

ComandoBanco::ComandoBanco(sqlite3* db, const char* sql, const QVariantList& parametros) : db_(db)
{
    if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK)
        throw falha_comando(db_);
    for (int i = 0; i < parametros.size(); ++i) {
        const QVariant& p = parametros[i];
        int rc = SQLITE_OK;
        if (!p.isValid()) {
            rc = sqlite3_bind_null(st_, i + 1);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(st_, i + 1, p.toLongLong());
        } else {
            const QByteArray texto = p.toString().toUtf8();
            rc = sqlite3_bind_text(st_, i + 1, texto.constData(), static_cast<int>(texto.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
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

void executar(sqlite3* db, const char* sql)
{
    ComandoBanco c(db, sql, QVariantList());
    while (c.passo()) {
    }
}

void em_transacao(sqlite3* db, const std::function<void()>& mudanca)
{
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

} // namespace qpc
