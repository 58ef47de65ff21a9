/*
 * Reaches the database file through plain SQLite, past the program's own classes, so tests can
 * lock it or read what was really stored. The busy wait it changes is shared program state,
 * restored on destruction.
 */
#include "support/banco_bruto.h"

#include "registry/comando_banco.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qpc::teste {

OutraConexao::OutraConexao(const QString& caminho, const char* sql) : db_(nullptr, sqlite3_close_v2)
{
    sqlite3* bruto = nullptr;
    sqlite3_open_v2(caminho.toUtf8().constData(), &bruto, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before `sql` runs, because SQLite usually hands back a handle to close even when
    // opening fails.
    db_.reset(bruto);
    EXPECT_EQ(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(bruto);
}

EsperaBancoCurta::EsperaBancoCurta(int ms) : antes_(espera_banco_ms())
{
    definir_espera_banco_ms(ms);
}

EsperaBancoCurta::~EsperaBancoCurta()
{
    definir_espera_banco_ms(antes_);
}

QString consultar_banco(const QString& caminho, const char* sql)
{
    sqlite3* bruto = nullptr;
    sqlite3_open_v2(caminho.toUtf8().constData(), &bruto, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(bruto, sqlite3_close_v2);
    QStringList linhas;
    sqlite3_exec(
        bruto, sql,
        [](void* destino, int n, char** valores, char**) {
            QStringList campos;
            for (int i = 0; i < n; ++i)
                campos << QString::fromUtf8(valores[i] ? valores[i] : "NULL");
            // Called once per row; returning 0 lets SQLite go on to the next.
            static_cast<QStringList*>(destino)->append(campos.join('|'));
            return 0;
        },
        &linhas, nullptr);
    return linhas.join('\n');
}

} // namespace qpc::teste
