/*
 * Each call builds a new QSettings object over the per-user INI store.
 */
#include "core/preferencias.h"

namespace qpc {

QSettings preferencias_programa()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QPC80"),
                     QStringLiteral("qpc80"));
}

} // namespace qpc
