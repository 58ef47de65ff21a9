#pragma once

#include <QByteArray>

namespace qpc::pdf {

struct CabecalhoPng {
    int largura = 0; // pixels
    int altura = 0;
    int bits = 0; // per channel
    bool entrelacada = false;
};

// The header of PNG bytes; throws std::runtime_error when they are not a PNG.
CabecalhoPng ler_cabecalho_png(const QByteArray& bytes);

// PNG bytes that libharu reads safely. It crashes on some interlaced files
// and garbles 16-bit ones, and aborts the process on data that fails to
// decode; so the bytes are decoded here first, and come back as they are
// when they are 8-bit, not interlaced and decode without a complaint, or
// otherwise encoded again as 8-bit and not interlaced. Throws
// std::runtime_error with the decoder's reason for bytes that do not decode.
QByteArray png_para_hpdf(const QByteArray& bytes);

// The image of PNG bytes resampled to `largura` x `altura` pixels, as an
// 8-bit, not interlaced PNG with its alpha kept (reamostragem.h). Throws
// std::runtime_error with the decoder's reason for bytes that do not
// decode.
QByteArray reduzir_png(const QByteArray& bytes, int largura, int altura);

} // namespace qpc::pdf
