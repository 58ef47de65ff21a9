/*
 * Tries the folders in order and stops at the first whose catalogue loads, so one call installs at
 * most one translator.
 */
#include "app/traducoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace qpc {

QStringList pastas_traducoes_qt()
{
    // The program's folder is known only once the application object exists.
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString instalar_traducoes_qt(QCoreApplication& aplicacao, const QStringList& pastas)
{
    for (const QString& pasta : pastas) {
        // Owned by the application, which keeps it installed for its life.
        auto* tradutor = new QTranslator(&aplicacao);
        // load also tries shorter names, cutting at "_" or ".", so a folder with only qtbase_pt.qm
        // is accepted too.
        if (tradutor->load(QStringLiteral("qtbase_pt_BR"), pasta)) {
            QCoreApplication::installTranslator(tradutor);
            return pasta;
        }
        // Otherwise its parent, the application, would hold each failed translator until exit.
        delete tradutor;
    }
    return QString();
}

} // namespace qpc
