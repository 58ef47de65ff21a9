#include "certificate_ux/caixa_texto.h"

#include <QTextDocument>

namespace qpc {

QString CaixaTexto::texto() const
{
    // Blocks are joined by the paragraph separator in the raw text.
    return document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

} // namespace qpc
