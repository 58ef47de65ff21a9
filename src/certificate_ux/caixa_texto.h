#pragma once

#include "certificate_ux/relatorio.h"

#include <QPlainTextEdit>

namespace qpc {

// A standard-text box. Its text is exactly what it holds: no line break is
// added at the end, and non-breaking spaces and line separators stay as they
// are (the editor's plain-text view would turn them into spaces and breaks).
// A box the user has not edited gives back the text it was given, "\r\n"
// included; every line break typed in it is a "\n".
class CaixaTexto final : public QPlainTextEdit, public CaixaTextoConfiguracao {
public:
    using QPlainTextEdit::QPlainTextEdit;

    QString texto() const override;
    void definir_texto(const QString& texto) override;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString texto_do_documento() const;

    QString definido_; // as given
    QString mostrado_; // as the document then held it
};

} // namespace qpc
