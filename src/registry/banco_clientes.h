#pragma once

#include "core/arquivos.h"
#include "registry/conexao_banco.h"

#include <QString>

namespace qpc {

// The client database file "QPC80.db" in the install folder. It comes with
// the installation: nothing here creates it or its tables.
class BancoClientes {
public:
    explicit BancoClientes(const QString& pasta = local_instalado());

    const QString& nome_banco() const { return nome_banco_; }

    // A fresh connection for one operation; throws FalhaBanco (abertura).
    ConexaoBanco conectar() const { return ConexaoBanco(nome_banco_); }

private:
    QString nome_banco_;
};

} // namespace qpc
