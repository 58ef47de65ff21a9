#pragma once

#include "registry/conexao_sql.h"

#include <QString>

#include <memory>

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
// The database the program is set to use, for the install folder `pasta`.
std::shared_ptr<const BancoDados> banco_escolhido(const QString& pasta);

} // namespace qpc
