#pragma once

#include "core/arquivos.h"
#include "registry/banco_dados.h"
#include "registry/conexao_banco.h"

#include <QString>

#include <memory>

namespace qpc {

// The client database: the file "QPC80.db" in the install folder, which
// comes with the installation (nothing here creates it or its tables), or the
// lab's server when the program is set to use one.
class BancoClientes {
public:
    explicit BancoClientes(const QString& pasta = local_instalado());
    explicit BancoClientes(std::shared_ptr<const BancoDados> banco);

    // The local file's path; empty for a server.
    QString nome_banco() const { return banco_->arquivo_local(); }
    const std::shared_ptr<const BancoDados>& banco() const { return banco_; }

    // A connection for one operation; throws FalhaBanco (abertura).
    ConexaoBanco conectar() const { return ConexaoBanco(banco_->conectar()); }

private:
    std::shared_ptr<const BancoDados> banco_;
};

} // namespace qpc
