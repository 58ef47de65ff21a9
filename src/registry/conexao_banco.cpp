#include "registry/conexao_banco.h"

#include "registry/comando_banco.h"
#include "registry/falha_banco.h"

#include <sqlite3.h>

namespace qpc {

ConexaoBanco::ConexaoBanco(const QString& caminho) : db_(abrir_banco(caminho)) {}

QStringList ConexaoBanco::idiomas()
{
    ComandoBanco c(db_.get(), "SELECT * FROM IDIOMA", QVariantList());
    QStringList codigos;
    while (c.passo())
        codigos << c.coluna(0);
    return codigos;
}

std::vector<Cliente> ConexaoBanco::consultar_clientes(const char* sql, const QVariantList& parametros)
{
    ComandoBanco c(db_.get(), sql, parametros);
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
                                 WHERE des_cliente LIKE ?1 AND end_cliente LIKE ?2)",
                              {padrao_contido(des_cliente), padrao_contido(end_cliente)});
}

int ConexaoBanco::mudar(const char* sql, const QVariantList& parametros)
{
    int linhas = 0;
    em_transacao(db_.get(), [&] {
        ComandoBanco c(db_.get(), sql, parametros);
        c.passo();
        linhas = sqlite3_changes(db_.get());
    });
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
    mudar("DELETE FROM CLIENTE WHERE id_cliente = ?1", {id_cliente});
}

} // namespace qpc
