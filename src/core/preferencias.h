#pragma once

#include <QSettings>

namespace qpc {

// The program's own settings (recent files, the database's busy wait): an INI
// file in the user's configuration folder on every system, so tests move the
// whole store with QSettings::setPath and never touch the user's.
QSettings preferencias_programa();

} // namespace qpc
