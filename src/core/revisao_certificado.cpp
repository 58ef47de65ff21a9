/*
 * Fills a fixed Portuguese sentence with the trimmed fields of a revision.
 */
#include "core/revisao_certificado.h"

namespace qpc {

QString frase_revisao(const RevisaoCertificado& revisao)
{
    // One arg call fills all four places, so a "%1" typed in the reason stays as written.
    QString frase = QStringLiteral("Revisão %1 — substitui o certificado N° %2 emitido em %3. Motivo: %4")
                        .arg(QString::number(revisao.numero), revisao.n_substituido.trimmed(),
                             revisao.data_substituido.trimmed(), revisao.motivo.trimmed());
    if (!frase.endsWith(QLatin1Char('.')))
        frase += QLatin1Char('.');
    return frase;
}

} // namespace qpc
