#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace qpc {

// Where Qt's own Portuguese texts (standard dialogs, context menus) are
// looked for, in order: a "translations" folder beside the program (the
// Windows folder ships them there), then the system's Qt translations.
QStringList pastas_traducoes_qt();

// Installs Qt's pt_BR texts from the first folder that has them; the folder
// used, or an empty text when none had them (Qt then speaks English).
QString instalar_traducoes_qt(QCoreApplication& aplicacao, const QStringList& pastas = pastas_traducoes_qt());

} // namespace qpc
