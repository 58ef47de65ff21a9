/*
 * Turns evaluated calibration points into the numbers of an error chart. The evaluated points with
 * a readable Padrão are collected first, and their widened x range fixes where the tolerance
 * limits are sampled. The y range is settled last, since it has to hold the error bars and the
 * limit lines already built, and the ticks follow from the final ranges. With no usable point the
 * chart returns early, with its labels and default ranges.
 */
#include "core/grafico_conformidade.h"

#include "core/numeros.h"

#include <algorithm>
#include <cmath>

namespace qpc {

namespace {

// A range with room around it, never empty.
std::pair<double, double> com_folga(double minimo, double maximo, double fracao)
{
    // A single point at 5 gives 4.5 to 5.5; at 0 there is nothing to scale by, so the range
    // becomes -1 to 1.
    if (maximo - minimo <= 0) {
        const double d = minimo != 0 ? std::fabs(minimo) * 0.1 : 1;
        return {minimo - d, maximo + d};
    }
    const double f = (maximo - minimo) * fracao;
    return {minimo - f, maximo + f};
}

} // namespace

std::vector<double> marcas_eixo(double minimo, double maximo, int quantas)
{
    std::vector<double> marcas;
    const double bruto = (maximo - minimo) / std::max(1, quantas);
    // The negated test also rejects NaN, which would otherwise reach the logarithm.
    if (!(bruto > 0) || !std::isfinite(bruto))
        return marcas;
    // From 0 to 12 with 5 steps, the raw step 2.4 has power 1, the first multiple to reach it is
    // 5, and the ticks are 0, 5 and 10.
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    double passo = potencia * 10;
    for (const double m : {1.0, 2.0, 5.0})
        if (potencia * m >= bruto) {
            passo = potencia * m;
            break;
        }
    // The slack of 1e-9 of a step keeps a tick that rounding would push just outside an end.
    // Multiplying the index avoids the error that adding steps would build up.
    for (double i = std::ceil(minimo / passo - 1e-9); i * passo <= maximo + passo * 1e-9; ++i)
        // A tick at zero is exactly zero, never -1e-17.
        marcas.push_back(std::fabs(i) < 0.5 ? 0.0 : i * passo);
    return marcas;
}

GraficoConformidade montar_grafico_conformidade(const ConfiguracaoConformidade& configuracao,
                                                const AvaliacaoConformidade& avaliacao,
                                                const QString& faixa_indicacao, const QString& unidade)
{
    GraficoConformidade g;
    const QString sufixo = unidade.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(unidade);
    g.rotulo_x = QStringLiteral("Padrão") + sufixo;
    g.rotulo_y = QStringLiteral("Erro") + sufixo;
    const bool com_aceitacao = configuracao.regra != RegraDecisao::aceitacao_simples;

    struct Aceitacao {
        double x, inferior, superior;
    };
    std::vector<Aceitacao> aceitacao;
    for (const AvaliacaoPonto& p : avaliacao.pontos) {
        double x = 0;
        if (!p.avaliado() || !ler_decimal(p.padrao, x))
            continue;
        g.pontos.push_back({p.linha, x, p.erro, p.incerteza, p.decisao});
        aceitacao.push_back({x, p.aceitacao_inferior, p.aceitacao_superior});
    }
    if (g.pontos.empty())
        return g;

    const auto [px_min, px_max] =
        std::minmax_element(g.pontos.begin(), g.pontos.end(),
                            [](const PontoGrafico& a, const PontoGrafico& b) { return a.x < b.x; });
    std::tie(g.x_min, g.x_max) = com_folga(px_min->x, px_max->x, 0.05);

    // The limits are straight between the points and the ends, bent only at
    // zero (a % of the reading).
    std::vector<double> xs{g.x_min, g.x_max};
    if (g.x_min < 0 && g.x_max > 0)
        xs.push_back(0);
    for (const PontoGrafico& p : g.pontos)
        xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    // Rows sharing a Padrão would repeat a vertex; unique drops neighbours only, hence the sort
    // before it.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    for (const double x : xs)
        if (const auto l = limites_tolerancia(configuracao, x, faixa_indicacao, unidade)) {
            g.tolerancia_inferior.emplace_back(x, l->first);
            g.tolerancia_superior.emplace_back(x, l->second);
        }
    if (com_aceitacao) {
        // A stable sort leaves rows with the same Padrão in table order.
        std::stable_sort(aceitacao.begin(), aceitacao.end(),
                         [](const Aceitacao& a, const Aceitacao& b) { return a.x < b.x; });
        for (const Aceitacao& a : aceitacao) {
            g.aceitacao_inferior.emplace_back(a.x, a.inferior);
            g.aceitacao_superior.emplace_back(a.x, a.superior);
        }
    }

    // Starting both ends at zero keeps the zero-error level inside the chart even when every error
    // has the same sign.
    double y_min = 0, y_max = 0;
    const auto incluir = [&](double y) {
        y_min = std::min(y_min, y);
        y_max = std::max(y_max, y);
    };
    for (const PontoGrafico& p : g.pontos) {
        incluir(p.erro - p.incerteza);
        incluir(p.erro + p.incerteza);
    }
    for (const Polilinha* linha :
         {&g.tolerancia_inferior, &g.tolerancia_superior, &g.aceitacao_inferior, &g.aceitacao_superior})
        for (const auto& [x, y] : *linha)
            incluir(y);
    std::tie(g.y_min, g.y_max) = com_folga(y_min, y_max, 0.08);
    g.marcas_x = marcas_eixo(g.x_min, g.x_max);
    g.marcas_y = marcas_eixo(g.y_min, g.y_max);
    return g;
}

} // namespace qpc
