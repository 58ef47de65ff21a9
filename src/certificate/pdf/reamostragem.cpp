/*
 * Resizes an image in two passes, across and then down, with weights from contribuicoes_lanczos.
 * The first pass fills a float buffer of the new width and the old height, and the second sums its
 * rows into the result. Colours stay multiplied by alpha between the passes and are divided back
 * at the end, where samples are first rounded to 8 bits.
 */
#include "certificate/pdf/reamostragem.h"

#include "core/filtro_lanczos.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qpc::pdf {

namespace {

// Sums can leave the byte range because Lanczos weights can be negative: 260.3 becomes 255 and
// -3.2 becomes 0.
std::uint8_t amostra(float v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

Pixels reamostrar(const Pixels& origem, int largura, int altura)
{
    // The channel limit also keeps the four-element `soma` below large enough.
    if (largura <= 0 || altura <= 0 || origem.largura <= 0 || origem.altura <= 0 || origem.canais < 1 ||
        origem.canais > 4)
        throw std::runtime_error("tamanho de imagem inválido");
    const int c = origem.canais;
    const bool alfa = c == 2 || c == 4;
    const int a = c - 1; // the alpha sample, when there is one

    // Across first, each source row into a row of the destination's width,
    // colours premultiplied by alpha.
    const std::vector<ContribuicaoLanczos> fx = contribuicoes_lanczos(origem.largura, largura);
    std::vector<float> meio(static_cast<size_t>(largura) * origem.altura * c);
    for (int y = 0; y < origem.altura; ++y) {
        const std::uint8_t* linha = &origem.dados[static_cast<size_t>(y) * origem.largura * c];
        float* saida = &meio[static_cast<size_t>(y) * largura * c];
        for (int x = 0; x < largura; ++x) {
            float soma[4] = {0, 0, 0, 0};
            const ContribuicaoLanczos& f = fx[x];
            // The weights apply to consecutive source pixels from `f.inicio` on, so `px` moves one
            // pixel per weight.
            const std::uint8_t* px = linha + static_cast<size_t>(f.inicio) * c;
            for (size_t i = 0; i < f.pesos.size(); ++i, px += c) {
                const float w = static_cast<float>(f.pesos[i]);
                if (alfa) {
                    // With two weights of 0.5, a pixel of colour 200 and alpha 255 beside one of
                    // alpha 0 sums to colour 100 and alpha 127.5. Dividing back gives 100 * 255 /
                    // 127.5 = 200, the colour of the visible pixel.
                    const float wa = w * px[a] / 255.f;
                    for (int k = 0; k < a; ++k)
                        soma[k] += wa * px[k];
                    soma[a] += w * px[a];
                } else {
                    for (int k = 0; k < c; ++k)
                        soma[k] += w * px[k];
                }
            }
            for (int k = 0; k < c; ++k)
                saida[static_cast<size_t>(x) * c + k] = soma[k];
        }
    }

    // Then down, and the colours back from premultiplied.
    const std::vector<ContribuicaoLanczos> fy = contribuicoes_lanczos(origem.altura, altura);
    Pixels destino;
    destino.largura = largura;
    destino.altura = altura;
    destino.canais = c;
    destino.dados.resize(static_cast<size_t>(largura) * altura * c);
    std::vector<float> soma(static_cast<size_t>(largura) * c);
    for (int y = 0; y < altura; ++y) {
        std::fill(soma.begin(), soma.end(), 0.f);
        const ContribuicaoLanczos& f = fy[y];
        for (size_t i = 0; i < f.pesos.size(); ++i) {
            const float w = static_cast<float>(f.pesos[i]);
            // Rows of `meio` are already at the new width, so a whole row is added at once.
            const float* linha = &meio[(static_cast<size_t>(f.inicio) + i) * largura * c];
            for (size_t k = 0; k < soma.size(); ++k)
                soma[k] += w * linha[k];
        }
        std::uint8_t* saida = &destino.dados[static_cast<size_t>(y) * largura * c];
        for (int x = 0; x < largura; ++x) {
            const float* s = &soma[static_cast<size_t>(x) * c];
            std::uint8_t* d = saida + static_cast<size_t>(x) * c;
            if (alfa) {
                // Clamped before it divides, so that an overshooting alpha does not darken the
                // colour. At 0 there is no colour to recover, and 0 is written instead of
                // dividing.
                const float opaco = std::clamp(s[a], 0.f, 255.f);
                d[a] = amostra(opaco);
                for (int k = 0; k < a; ++k)
                    d[k] = opaco > 0 ? amostra(s[k] * 255.f / opaco) : 0;
            } else {
                for (int k = 0; k < c; ++k)
                    d[k] = amostra(s[k]);
            }
        }
    }
    return destino;
}

} // namespace qpc::pdf
