#pragma once

#include <QFont>
#include <QString>

namespace qpc {

// The icons of buttons, menus and tabs are private-use glyphs of the
// "Segoe UI Symbol" font, named by code point. Where that font is missing the
// glyph is replaced by an ordinary Unicode symbol that DejaVu Sans or Symbola
// draw, so no icon shows as an empty box.
QString glifo(char32_t codigo);

// The symbol that stands in for `codigo` without "Segoe UI Symbol"; the code
// point itself when the table has no entry for it.
QString glifo_substituto(char32_t codigo);

// "Segoe UI Symbol" where installed, otherwise the family that carries the
// substitutes.
QString familia_simbolos();
bool tem_fonte_simbolos_nativa();

// The symbol family at `pontos` size, bold unless told otherwise.
QFont fonte_simbolos(int pontos, bool negrito = true);

} // namespace qpc
