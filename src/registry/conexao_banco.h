#pragma once

#include "registry/cliente.h"
#include "registry/conexao_sql.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace qpc {

// The client operations on one connection (the local file's, opened for
// them, or the server's, lent for them), closed or given back by the
// destructor on every path. Every statement has a fixed text; names,
// addresses and ids reach the engine only as bound parameters. Every failure
// throws FalhaBanco with the engine's text.
class ConexaoBanco {
public:
    // The local file at `caminho`. Opens an existing file only: a missing
    // one is "unable to open database file", never a new empty database.
    explicit ConexaoBanco(const QString& caminho);
    explicit ConexaoBanco(std::unique_ptr<ConexaoSql> conexao);
    ConexaoBanco(ConexaoBanco&&) noexcept = default;
    ConexaoBanco& operator=(ConexaoBanco&&) noexcept = default;
    ~ConexaoBanco() = default;

    // The first column of every row of IDIOMA, in the order read.
    QStringList idiomas();
    // Every client, in the order they were added.
    std::vector<Cliente> listar();
    // The clients whose name contains `des_cliente` and whose address
    // contains `end_cliente` (padrao_contido): "%" and "_" typed in them are
    // wildcards, and A to Z match either case.
    std::vector<Cliente> procurar(const QString& des_cliente, const QString& end_cliente);

    // Each change runs in its own transaction and is committed before
    // returning; a failure rolls it back.
    void adicionar(const QString& des_cliente, const QString& end_cliente);
    // Throws FalhaBanco (registro_ausente) when no row has that id.
    void alterar(const QString& id_cliente, const QString& des_cliente, const QString& end_cliente);
    void deletar(const QString& id_cliente);

private:
    std::vector<Cliente> consultar_clientes(const char* sql, const QVariantList& parametros);
    // The number of rows changed.
    int mudar(const char* sql, const QVariantList& parametros);

    std::unique_ptr<ConexaoSql> conexao_;
};

} // namespace qpc
