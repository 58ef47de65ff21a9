#include "certificate_ux/caixa_texto.h"

#include <QKeyEvent>
#include <QTextDocument>

namespace qpc {

QString CaixaTexto::texto_do_documento() const
{
    // Blocks are joined by the paragraph separator in the raw text.
    return document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString CaixaTexto::texto() const
{
    const QString atual = texto_do_documento();
    return atual == mostrado_ ? definido_ : atual;
}

void CaixaTexto::definir_texto(const QString& texto)
{
    setPlainText(texto);
    definido_ = texto;
    mostrado_ = texto_do_documento();
}

void CaixaTexto::keyPressEvent(QKeyEvent* evento)
{
    // Shift+Enter would insert U+2028, which the certificate's fonts lack:
    // every typed line break is a plain one.
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (enter && (evento->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        textCursor().insertText(QStringLiteral("\n"));
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(evento);
}

} // namespace qpc
