#pragma once

#include <hpdf.h>

#include <cstddef>

namespace qpc::pdf::conteudo {

// libharu's text and line calls, written into the page's content stream
// here: the very bytes those calls write, and the page state they leave
// (text matrix and position, current point, drawing mode), at a fraction of
// their cost (each zeroes a 512-byte buffer byte by byte and writes its
// operator in pieces). A long table is thousands of them. Whatever these do
// not cover (a page in another mode, no font set, a rotated text matrix, a
// long text, a two-byte font) is passed to libharu itself, which then checks
// and reports as it always does.

// As HPDF_Page_TextOut(pagina, x, y, texto); `texto` holds `tamanho` bytes
// and a NUL after them.
HPDF_STATUS texto(HPDF_Page pagina, HPDF_REAL x, HPDF_REAL y, const char* texto, std::size_t tamanho);

// As HPDF_Page_MoveTo(pagina, x1, y1) and then HPDF_Page_LineTo(pagina, x2, y2).
HPDF_STATUS segmento(HPDF_Page pagina, HPDF_REAL x1, HPDF_REAL y1, HPDF_REAL x2, HPDF_REAL y2);

// A finite number as libharu writes it in a page (HPDF_FToA: at most five
// decimals, none that end in zero), at `s`; returns the end, writing no NUL.
// At most 12 characters.
char* numero(char* s, HPDF_REAL valor);

} // namespace qpc::pdf::conteudo
