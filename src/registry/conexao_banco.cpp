/*
 * Carries out the client operations as fixed SQL on a ConexaoSql, which may be the local file or
 * the server. Reads collect their rows through a callback into plain values, so the results
 * outlive the statement. Changes go through mudar, which wraps each in a transaction and reports
 * how many rows it touched.
 */
#include "registry/conexao_banco.h"

#include "registry/conexao_sqlite.h"
#include "registry/falha_banco.h"

namespace qpc {

ConexaoBanco::ConexaoBanco(const QString& caminho) : conexao_(std::make_unique<ConexaoSqlite>(caminho)) {}

// Takes ownership of a connection that is already open.
ConexaoBanco::ConexaoBanco(std::unique_ptr<ConexaoSql> conexao) : conexao_(std::move(conexao)) {}

QStringList ConexaoBanco::idiomas()
{
    QStringList codigos;
    conexao_->consultar("SELECT * FROM IDIOMA", {}, [&](const LinhaBanco& l) { codigos << l.coluna(0); });
    return codigos;
}

std::vector<Cliente> ConexaoBanco::consultar_clientes(const char* sql, const QVariantList& parametros)
{
    std::vector<Cliente> linhas;
    conexao_->consultar(sql, parametros, [&](const LinhaBanco& l) {
        // Cliente is filled by position, so each statement passed here must select the id, the
        // name and the address in that order.
        linhas.push_back({l.coluna(0), l.coluna(1), l.coluna(2)});
    });
    return linhas;
}

// In the order of the ids: a server keeps rows in no order of its own (a
// changed row may come last), the local file already gives them so.
std::vector<Cliente> ConexaoBanco::listar()
{
    return consultar_clientes("SELECT id_cliente, des_cliente, end_cliente FROM CLIENTE ORDER BY id_cliente",
                              {});
}

std::vector<Cliente> ConexaoBanco::procurar(const QString& des_cliente, const QString& end_cliente)
{
    // lower() folds only the columns; where LIKE heeds case, as on the server, the pattern has to
    // arrive in lower case. A row whose name or address is NULL never matches, even when both
    // searched texts are empty.
    return consultar_clientes(R"(SELECT id_cliente, des_cliente, end_cliente FROM CLIENTE
                                 WHERE lower(des_cliente) LIKE ?1 ESCAPE '\'
                                   AND lower(end_cliente) LIKE ?2 ESCAPE '\'
                                 ORDER BY id_cliente)",
                              {padrao_contido(des_cliente), padrao_contido(end_cliente)});
}

int ConexaoBanco::mudar(const char* sql, const QVariantList& parametros)
{
    int linhas = 0;
    // The count is assigned and not added up, because the server's em_transacao may run this again
    // after a conflict with another writer.
    conexao_->em_transacao([&] { linhas = conexao_->executar(sql, parametros); });
    return linhas;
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
    // The count is ignored: a row already gone is what the caller wanted, unlike in alterar.
    mudar("DELETE FROM CLIENTE WHERE id_cliente = ?1", {id_cliente});
}

} // namespace qpc
