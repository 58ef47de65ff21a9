#pragma once

namespace qpc::teste {

// Points the user's and the system's QSettings (INI format) and the user's
// cache folder at a fresh empty folder before every test, so no test reads
// or writes the person's own settings (the recent files) or cache (the
// logo) and no test sees another's. Called by the
// test programs' main before the tests run.
void isolar_pastas_do_usuario_por_teste();

} // namespace qpc::teste
