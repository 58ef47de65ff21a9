#pragma once

#include <QImage>
#include <QSize>

namespace qpc {

// Resamples `origem` to `tamanho` with a Lanczos filter (a = 3), one axis at
// a time, on premultiplied alpha so transparent pixels lend no colour. When
// shrinking, the filter widens with the scale, so every source pixel counts.
// The result is Format_ARGB32_Premultiplied; a null image or an empty size
// gives a null image.
QImage redimensionar_lanczos(const QImage& origem, QSize tamanho);

} // namespace qpc
