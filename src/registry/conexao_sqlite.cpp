#include "registry/conexao_sqlite.h"

#include "registry/migracoes_banco.h"

#include <sqlite3.h>

namespace qpc {

ConexaoSqlite::ConexaoSqlite(const QString& caminho) : db_(abrir_banco(caminho)) {}

void ConexaoSqlite::consultar(const char* sql, const QVariantList& parametros,
                              const std::function<void(const LinhaBanco&)>& por_linha)
{
    ComandoBanco c(db_.get(), sql, parametros);
    while (c.passo())
        por_linha(c);
}

int ConexaoSqlite::executar(const char* sql, const QVariantList& parametros)
{
    ComandoBanco c(db_.get(), sql, parametros);
    while (c.passo()) {
    }
    return sqlite3_changes(db_.get());
}

void ConexaoSqlite::em_transacao(const std::function<void()>& mudanca)
{
    qpc::em_transacao(db_.get(), mudanca);
}

bool ConexaoSqlite::registro_legivel()
{
    if (versao_banco(db_.get()) >= versao_esquema())
        return true;
    bool tem_tabela = false;
    // The statement ends before the migration: a read left open would hold
    // the file shared while the migration waits for it, and two processes
    // doing so would lock each other out.
    consultar("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CERTIFICADO'", {},
              [&](const LinhaBanco&) { tem_tabela = true; });
    if (!tem_tabela)
        return false;
    migrar_banco(db_.get());
    return true;
}

void ConexaoSqlite::preparar_registro()
{
    migrar_banco(db_.get());
}

} // namespace qpc
