#pragma once

#include "certificate_ux/relatorio.h"

#include <QPlainTextEdit>

namespace qpc {

// A standard-text box. Its text is exactly what it holds: no line break is
// added at the end, and non-breaking spaces and line separators stay as they
// are (the editor's plain-text view would turn them into spaces and breaks).
class CaixaTexto final : public QPlainTextEdit, public CaixaTextoConfiguracao {
public:
    using QPlainTextEdit::QPlainTextEdit;

    QString texto() const override;
    void definir_texto(const QString& texto) override { setPlainText(texto); }
};

} // namespace qpc
