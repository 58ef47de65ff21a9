#pragma once

#include <QString>

namespace qpc {

// The server's database made for the program, as `criar-banco --postgresql`
// does: the tables of criar_tabelas_servidor(), in one transaction. False when
// they are there already (nothing is touched). Throws FalhaBanco.
bool criar_esquema_servidor(const QString& conexao);

struct ContagemCopia {
    int clientes = 0;
    int idiomas = 0;
    int certificados = 0;
};

// Moves a lab to the server: the clients, the rows of IDIOMA and the
// register of the QPC80.db at `arquivo` into the server's database, which
// must have no client and no certificate yet (its tables are made when
// missing). One transaction: all or nothing. The ids are kept, so the
// revisions still point at their first issues, and the server's counters
// start past them. The file is read from a copy (an older one is brought up
// to date there) and never changed. Throws FalhaBanco, with the reason.
ContagemCopia copiar_para_servidor(const QString& arquivo, const QString& conexao);

} // namespace qpc
