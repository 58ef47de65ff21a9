#pragma once

#include "registry/conexao_sql.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qpc {

// The database the clients and the register live in, for one dialog or one
// emission: the local QPC80.db in the install folder, or the lab's server.
// Copies share it (the renewal of a reservation runs on its own thread).
class BancoDados {
public:
    virtual ~BancoDados() = default;

    // A connection for one operation or a few in a row. The local file opens
    // one each time and closes it with the object; the server's connection
    // is opened at the first call and kept for the life of this object,
    // lent to one caller at a time. Throws FalhaBanco (abertura).
    virtual std::unique_ptr<ConexaoSql> conectar() const = 0;
    // The local file's path; empty for a server.
    virtual QString arquivo_local() const = 0;
};

// QPC80.db in `pasta` (which ends in a separator).
std::shared_ptr<const BancoDados> banco_local(const QString& pasta);
// The lab's server at the libpq connection string `conexao`.
std::shared_ptr<const BancoDados> banco_servidor(const QString& conexao);
// The database the program is set to use (escolha_banco.h): the server, or
// QPC80.db in the install folder `pasta`.
std::shared_ptr<const BancoDados> banco_escolhido(const QString& pasta);

// Asks the user for the server's password when its password file has none:
// the text names the server; none when the user cancelled. The password is
// kept in memory for this run only, never written anywhere. Without a way to
// ask (the default), the server's refusal is the failure.
using PedirSenha = std::function<std::optional<QString>(const QString& servidor)>;
void definir_pedido_senha(PedirSenha pedir);

} // namespace qpc
