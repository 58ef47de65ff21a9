#include "registry/conexao_banco.h"

#include "registry/comando_sql.h"

namespace qpc {

using sql::Comando;

ConexaoBanco::ConexaoBanco(const QString& caminho) : db_(sql::abrir(caminho)) {}

QStringList ConexaoBanco::idiomas()
{
    Comando c(db_.get(), "SELECT * FROM IDIOMA");
    QStringList codigos;
    while (c.passo())
        codigos << c.coluna(0);
    return codigos;
}

std::vector<Cliente> ConexaoBanco::consultar_clientes(const char* texto, const QVariantList& parametros)
{
    Comando c(db_.get(), texto, parametros);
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
                                 WHERE des_cliente LIKE ?1 ESCAPE '\' AND end_cliente LIKE ?2 ESCAPE '\')",
                              {sql::padrao_contido(des_cliente), sql::padrao_contido(end_cliente)});
}

void ConexaoBanco::mudar(const char* texto, const QVariantList& parametros)
{
    sql::em_transacao(db_.get(), [&] {
        Comando c(db_.get(), texto, parametros);
        c.passo();
    });
}

void ConexaoBanco::adicionar(const QString& des_cliente, const QString& end_cliente)
{
    mudar("INSERT INTO CLIENTE (des_cliente, end_cliente) VALUES (?1, ?2)", {des_cliente, end_cliente});
}

void ConexaoBanco::alterar(const QString& id_cliente, const QString& des_cliente, const QString& end_cliente)
{
    mudar("UPDATE CLIENTE SET des_cliente = ?1, end_cliente = ?2 WHERE id_cliente = ?3",
          {des_cliente, end_cliente, id_cliente});
}

void ConexaoBanco::deletar(const QString& id_cliente)
{
    mudar("DELETE FROM CLIENTE WHERE id_cliente = ?1", {id_cliente});
}

} // namespace qpc
