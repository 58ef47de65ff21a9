#pragma once

#include "certificate/pdf/reamostragem.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace qpc::pdf {

struct CabecalhoPng {
    int largura = 0; // pixels
    int altura = 0;
    int bits = 0; // per channel
    bool entrelacada = false;
};

// The header of PNG bytes; throws std::runtime_error when they are not a PNG.
CabecalhoPng ler_cabecalho_png(const QByteArray& bytes);

// PNG bytes decoded once, as the page embeds them: 8-bit samples, the
// colour (grey or RGB) apart from the alpha, which is empty when the image
// has none.
struct ImagemPdf {
    int largura = 0;
    int altura = 0;
    bool cinza = false;
    std::vector<std::uint8_t> cor;
    std::vector<std::uint8_t> alfa;
};

// The pixels the page shows for PNG bytes, the same that libharu's own
// reading showed: an 8-bit, not interlaced file as it is (a palette's or an
// RGB image's transparency is the alpha, an 8-bit grey image's one
// transparent colour is not drawn as such), any other file as 8-bit with
// its transparency as alpha. Throws std::runtime_error with the decoder's
// reason for bytes that do not decode.
ImagemPdf decodificar_para_pdf(const QByteArray& bytes);

// An image already compressed as the page embeds it: the colour plane
// (grey or RGB) and, when there is one, the alpha plane, each a zlib stream
// of PNG-filtered rows of 8-bit samples (a PDF reads them with the PNG
// predictors), so it goes into the file without being compressed again.
struct ImagemComprimida {
    int largura = 0;
    int altura = 0;
    bool cinza = false;
    QByteArray cor;
    QByteArray alfa; // empty: opaque
};

// 8-bit pixels of 1 to 4 channels (grey, grey and alpha, RGB, RGBA)
// compressed for the page.
ImagemComprimida comprimir_para_pdf(const Pixels& pixels);

// Decoded pixels (decodificar_para_pdf) compressed for the page: the same
// pixels, so the same picture as the decoded image embedded as it is.
ImagemComprimida comprimir_para_pdf(const ImagemPdf& imagem);

// The image of PNG bytes resampled to `largura` x `altura` pixels and
// compressed for the page; throws as reduzir_png.
ImagemComprimida reduzir_para_pdf(const QByteArray& bytes, int largura, int altura);

// The image of PNG bytes resampled to `largura` x `altura` pixels, as an
// 8-bit, not interlaced PNG with its alpha kept (reamostragem.h). Throws
// std::runtime_error with the decoder's reason for bytes that do not
// decode.
QByteArray reduzir_png(const QByteArray& bytes, int largura, int altura);

} // namespace qpc::pdf
