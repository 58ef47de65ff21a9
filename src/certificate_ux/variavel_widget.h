#pragma once

#include "certificate_ux/relatorio.h"

#include <QObject>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace qpc {

// A dialog value tied two-way to one widget. It keeps the value exactly as it
// was last given, from the file or from an edit, so a value the widget
// cannot show as it is (a size that is not one of the choices, a flag of 2,
// a number where text belongs) is written back unchanged unless the user
// edits it.
class VariavelWidget final : public VariavelConfiguracao {
public:
    using Mostrar = std::function<void(const json&)>;

    json valor() const override { return valor_; }
    // Stores `valor` and shows it; the widget's own change signals do not
    // write back while it is being shown.
    void definir(const json& valor) override;

    // Binds the widget: `mostrar` puts a value on it, and its edits reach
    // `tomar`. Connections made with `contexto()` end with this object.
    void ligar(Mostrar mostrar);
    void tomar(const json& valor);
    QObject* contexto() { return &contexto_; }

private:
    json valor_;
    Mostrar mostrar_;
    bool mostrando_ = false;
    QObject contexto_;
};

// A text entry (an editable one or a read-only one that only code sets).
void ligar(VariavelWidget& variavel, QLineEdit* campo);
// An editable combobox: any typed text is the value.
void ligar_texto(VariavelWidget& variavel, QComboBox* combo);
// A read-only combobox of whole numbers: a pick is the number; a value that
// is none of the choices shows as the combobox's placeholder text.
void ligar_inteiro(VariavelWidget& variavel, QComboBox* combo);
// A check button or toggle: on for anything but false and numeric zero, the
// composer's reading; a click stores 1 or 0.
void ligar(VariavelWidget& variavel, QAbstractButton* marca);

} // namespace qpc
