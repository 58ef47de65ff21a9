#pragma once

class QActionGroup;
class QComboBox;
class QLineEdit;

namespace qpc {

class EntradaData;
class ValorTexto;

// Two-way bindings between widgets and record values: the widget shows the
// value, every edit writes back at once, and a value set by code shows at
// once in every widget bound to it. The binding ends with either side.
void vincular(QLineEdit* campo, ValorTexto& valor);
void vincular(EntradaData* entrada, ValorTexto& valor);
// A list of fixed choices: the entry whose text equals the value's is
// shown, the first (keep it empty) when none does; picking an entry sets
// the value to its text.
void vincular(QComboBox* escolha, ValorTexto& valor);

// Radio entries: the checkable action whose data equals the value's text is
// checked, none when no action matches; triggering an action sets the value
// to its data and keeps it checked.
void vincular(QActionGroup* grupo, ValorTexto& valor);

} // namespace qpc
