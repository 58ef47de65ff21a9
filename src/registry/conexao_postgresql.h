#pragma once

#include "registry/conexao_sql.h"

#include <QString>

typedef struct pg_conn PGconn;

namespace qpc {

// A connection to the lab's PostgreSQL server (libpq). The schema is the
// server's own, made by `criar-banco --postgresql` (criar_tabelas_servidor):
// the server's unique indexes make sure that one number has one first issue
// and each revision once, whatever the workstations do at the same time.
class ConexaoPostgresql : public ConexaoSql {
public:
    // `conexao` is a libpq connection string ("host=... dbname=..." or
    // "postgresql://..."). A password comes from libpq's password file, or
    // `senha` when the user typed one for this connection. Throws FalhaBanco
    // (abertura) with the server named and libpq's text.
    explicit ConexaoPostgresql(const QString& conexao, const QString& senha = {});
    ~ConexaoPostgresql() override;
    ConexaoPostgresql(const ConexaoPostgresql&) = delete;
    ConexaoPostgresql& operator=(const ConexaoPostgresql&) = delete;

    void consultar(const char* sql, const QVariantList& parametros,
                   const std::function<void(const LinhaBanco&)>& por_linha) override;
    int executar(const char* sql, const QVariantList& parametros) override;
    // BEGIN ... COMMIT; run again (a few times) when the server refused it
    // for a unique rule or a serialization failure another writer caused.
    void em_transacao(const std::function<void()>& mudanca) override;
    // The server's tables come from criar-banco --postgresql; a database
    // made by an earlier build is brought up to date (once per connection).
    bool registro_legivel() override;
    void preparar_registro() override;

    // Statements without parameters (several separated by ";"), as
    // criar-banco runs them.
    void executar_script(const char* sql);
    // False once the link to the server broke; a new connection is needed.
    bool viva() const;

private:
    PGconn* conn_ = nullptr;
    bool esquema_conferido_ = false;
};

// The code of a FalhaBanco (abertura) when the server asked for a password
// that neither the password file nor the caller gave.
inline const char* const CODIGO_FALTA_SENHA = "28P01";

// Makes, inside the caller's transaction on an empty database, the tables
// CLIENTE, IDIOMA (with its row "pt_BR") and CERTIFICADO with the states,
// columns and unique rules the program relies on, and VERSAO_ESQUEMA, which
// counts the steps of the server's schema that have run.
void criar_tabelas_servidor(ConexaoPostgresql& servidor);

// "?1" as "$1", outside quoted literals: the one statement text both engines
// read.
QByteArray parametros_numerados(const char* sql);

} // namespace qpc
