/*
 * Works out, along one axis, which source pixels each destination pixel blends and their
 * normalised weights, by sampling a windowed sinc around its centre.
 */
#include "core/filtro_lanczos.h"

#include <algorithm>
#include <cmath>

namespace qpc {

namespace {

constexpr double LOBULOS = 3.0;
constexpr double PI = 3.14159265358979323846;

double nucleo(double x)
{
    x = std::abs(x);
    if (x < 1e-12)
        return 1.0;
    if (x >= LOBULOS)
        return 0.0;
    const double px = PI * x;
    return LOBULOS * std::sin(px) * std::sin(px / LOBULOS) / (px * px);
}

} // namespace

std::vector<ContribuicaoLanczos> contribuicoes_lanczos(int origem, int destino)
{
    const double escala = double(origem) / destino;
    // Enlarging gives a scale below 1, but the kernel stays at least one source pixel wide.
    const double largura = std::max(1.0, escala);
    const double suporte = LOBULOS * largura;
    std::vector<ContribuicaoLanczos> lista(destino);
    for (int i = 0; i < destino; ++i) {
        // From 6 pixels to 3 the scale is 2, so pixel 0 is centred at 1.0.
        const double centro = (i + 0.5) * escala;
        const int inicio = std::max(0, int(std::floor(centro - suporte)));
        const int fim = std::min(origem, int(std::ceil(centro + suporte)));
        ContribuicaoLanczos& c = lista[i];
        c.inicio = inicio;
        double soma = 0.0;
        for (int j = inicio; j < fim; ++j) {
            const double p = nucleo((j + 0.5 - centro) / largura);
            c.pesos.push_back(p);
            soma += p;
        }
        // Clipping at the borders drops weights; dividing by the sum restores a total of one.
        if (soma != 0.0)
            for (double& p : c.pesos)
                p /= soma;
    }
    return lista;
}

} // namespace qpc
