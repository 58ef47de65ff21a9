#pragma once

struct sqlite3;

namespace qpc {

// The schema of QPC80.db beyond the installation's CLIENTE and IDIOMA, as one
// chain of steps counted in the file's PRAGMA user_version. A database at
// version N has run steps 1 to N; each missing step runs in its own write
// transaction that also sets the version, so a step is either wholly done or
// not at all, and a database written by any earlier build catches up.

// The version a database has once every step has run.
int versao_esquema();

// The file's version (0 for an installation's QPC80.db and for one written
// before the chain existed). Throws FalhaBanco.
int versao_banco(sqlite3* db);

// Runs every step the file lacks. A step that another process ran meanwhile
// is not run twice: the version is read again inside each transaction. A
// database of a later build is left as it is. Throws FalhaBanco (a locked,
// read-only or damaged file) and leaves the file at the last finished step.
void migrar_banco(sqlite3* db);

} // namespace qpc
