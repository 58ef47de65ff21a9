/*
 * Scales an image in two passes, rows first and columns second, with weights from
 * contribuicoes_lanczos. Each of its entries gives one output pixel the first source position to
 * read and the weights to apply from there on. The first pass leaves unrounded sums in `meio`,
 * which the second reads, so values are clamped and rounded to 16 bits only after both passes.
 */
#include "widgets/lanczos.h"

#include "core/filtro_lanczos.h"

#include <QRgba64>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qpc {

using Contribuicao = ContribuicaoLanczos;

QImage redimensionar_lanczos(const QImage& origem, QSize tamanho)
{
    if (origem.isNull() || tamanho.isEmpty())
        return QImage();
    // 16 bits per channel keep the premultiplied colour of faint pixels.
    const QImage fonte = origem.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    const int lo = fonte.width(), ao = fonte.height();
    const int ld = tamanho.width(), ad = tamanho.height();

    // Horizontal pass into a float buffer of ld x ao pixels, 4 channels each.
    const std::vector<Contribuicao> horizontal = contribuicoes_lanczos(lo, ld);
    // size_t(ld) comes first so that the whole product is worked out in size_t and does not
    // overflow an int on large images.
    std::vector<double> meio(size_t(ld) * ao * 4);
    for (int y = 0; y < ao; ++y) {
        const auto* linha = reinterpret_cast<const QRgba64*>(fonte.constScanLine(y));
        for (int x = 0; x < ld; ++x) {
            const Contribuicao& c = horizontal[x];
            double soma[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < c.pesos.size(); ++k) {
                const QRgba64 p = linha[c.inicio + int(k)];
                soma[0] += c.pesos[k] * p.red();
                soma[1] += c.pesos[k] * p.green();
                soma[2] += c.pesos[k] * p.blue();
                soma[3] += c.pesos[k] * p.alpha();
            }
            // Pixel (x, y) starts at (y * ld + x) * 4: with ld = 100, pixel (3, 2) starts at 812.
            std::copy(soma, soma + 4, &meio[(size_t(y) * ld + x) * 4]);
        }
    }

    const std::vector<Contribuicao> vertical = contribuicoes_lanczos(ao, ad);
    QImage destino(tamanho, QImage::Format_RGBA64_Premultiplied);
    // The filter has negative weights, so a sum can fall below 0 or pass 65535; unclamped, the
    // cast to quint16 would wrap.
    const auto canal = [](double v) { return quint16(std::lround(std::clamp(v, 0.0, 65535.0))); };
    for (int y = 0; y < ad; ++y) {
        const Contribuicao& c = vertical[y];
        auto* linha = reinterpret_cast<QRgba64*>(destino.scanLine(y));
        for (int x = 0; x < ld; ++x) {
            double soma[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < c.pesos.size(); ++k) {
                const double* p = &meio[(size_t(c.inicio + int(k)) * ld + x) * 4];
                for (int n = 0; n < 4; ++n)
                    soma[n] += c.pesos[k] * p[n];
            }
            // Ringing can push a colour above its alpha, which premultiplied
            // pixels cannot hold.
            const quint16 a = canal(soma[3]);
            linha[x] = QRgba64::fromRgba64(std::min(canal(soma[0]), a), std::min(canal(soma[1]), a),
                                           std::min(canal(soma[2]), a), a);
        }
    }
    return destino.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace qpc
