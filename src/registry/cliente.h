#pragma once

#include <QString>

namespace qpc {

// One row of CLIENTE, as the list shows it. The id is the engine's own text
// of the integer key.
struct Cliente {
    QString id_cliente;
    QString des_cliente;
    QString end_cliente;

    bool operator==(const Cliente& outro) const
    {
        return id_cliente == outro.id_cliente && des_cliente == outro.des_cliente &&
               end_cliente == outro.end_cliente;
    }
};

} // namespace qpc
