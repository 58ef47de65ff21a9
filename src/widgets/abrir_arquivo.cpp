/*
 * Hands an existing file to the given opener and reports a missing file or a refused opening in an
 * error box.
 */
#include "widgets/abrir_arquivo.h"

#include "core/dialogos.h"

#include <QDir>
#include <QFileInfo>

namespace qpc {

void abrir_com_programa(QWidget* dono, const QString& titulo, const QString& caminho, const AbrirUrl& abrir)
{
    // False for a folder too, which gets the same message as a missing path.
    if (!QFileInfo(caminho).isFile()) {
        dialogos().erro(dono, titulo,
                        QStringLiteral("Arquivo não encontrado:\n%1").arg(QDir::toNativeSeparators(caminho)));
        return;
    }
    if (!abrir(QUrl::fromLocalFile(caminho)))
        dialogos().erro(
            dono, titulo,
            QStringLiteral("Nenhum programa abriu o arquivo:\n%1").arg(QDir::toNativeSeparators(caminho)));
}

} // namespace qpc
