#pragma once

#include <cstdint>
#include <vector>

namespace qpc::pdf {

// An image as rows of 8-bit samples, `canais` per pixel: gray, gray and
// alpha, RGB or RGBA.
struct Pixels {
    int largura = 0;
    int altura = 0;
    int canais = 0;
    std::vector<std::uint8_t> dados;
};

// The image at `largura` x `altura` pixels, made smaller with a Lanczos
// filter as wide as the reduction (so every source pixel counts). Colours
// are weighted by their alpha, so transparent pixels lend no colour to the
// edges of opaque ones.
Pixels reamostrar(const Pixels& origem, int largura, int altura);

} // namespace qpc::pdf
