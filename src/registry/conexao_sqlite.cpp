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
    // The look-up's statement is finished before the migration asks for the
    // write lock: a connection still reading while it waits for that lock
    // is refused at once ("database is locked") when another one migrates.
    bool tem_tabela = false;
    {
        ComandoBanco tabela(db_.get(),
                            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CERTIFICADO'",
                            QVariantList());
        tem_tabela = tabela.passo();
    }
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
