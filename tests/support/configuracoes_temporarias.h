#pragma once

namespace qpc::teste {

// Points the user's and the system's QSettings (INI format) at a fresh empty
// folder before every test, so no test reads or writes the person's own
// settings (the recent files) and no test sees another's. Called by the
// test programs' main before the tests run.
void isolar_configuracoes_por_teste();

} // namespace qpc::teste
