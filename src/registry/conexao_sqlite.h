#pragma once

#include "registry/comando_banco.h"
#include "registry/conexao_sql.h"

#include <QString>

namespace qpc {

// A connection to a QPC80.db file. Writes take the file's write lock at the
// start of the transaction (waiting as long as espera_banco_ms() says), so a
// second writer reads only after the first committed. The register's table
// comes from the chain of migrations (migracoes_banco.h).
class ConexaoSqlite : public ConexaoSql {
public:
    // Opens an existing file only. Throws FalhaBanco (abertura).
    explicit ConexaoSqlite(const QString& caminho);

    void consultar(const char* sql, const QVariantList& parametros,
                   const std::function<void(const LinhaBanco&)>& por_linha) override;
    int executar(const char* sql, const QVariantList& parametros) override;
    void em_transacao(const std::function<void()>& mudanca) override;
    bool registro_legivel() override;
    void preparar_registro() override;

private:
    BancoAberto db_;
};

} // namespace qpc
