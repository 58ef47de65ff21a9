/*
 * Draws the conformity graph straight onto the page: grid and axes first, then the limit curves,
 * then the measured points with their uncertainty bars, and the legend last. The data arrives
 * ready in grafico_, with its ranges, tick positions and labels; this code only maps it to page
 * coordinates and picks colours. The order of drawing is what puts the points over the curves and
 * the curves over the grid.
 */
#include "certificate/grafico_conformidade_pdf.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/tela.h"
#include "certificate/pdf/winansi.h"

namespace qpc {

using namespace pdf;

namespace {

constexpr double MARGEM_ESQUERDA = 52; // room for the Erro tick labels
constexpr double MARGEM_DIREITA = 8;
constexpr double MARGEM_TOPO = 22; // axis title and legend
constexpr double MARGEM_BASE = 32; // tick labels and axis title
constexpr double TAMANHO_TEXTO = 7;
// Side of the square marks, used both for the points and in the legend.
constexpr double LADO_PONTO = 4;

// One call serves the lines and the filled squares drawn after it.
void usar(Tela& tela, const GraficoConformidadePdf::Cor& c)
{
    tela.cor(c.r, c.g, c.b);
}

} // namespace

// Both conditional decisions share the acceptance limit's colour and a failure takes the tolerance
// limit's, so each colour means the same for curves and points. A point without an evaluation
// falls out of the switch to grey, which has no entry in the legend.
GraficoConformidadePdf::Cor GraficoConformidadePdf::cor_decisao(Decisao decisao)
{
    switch (decisao) {
    case Decisao::conforme:
        return {0.10, 0.55, 0.10};
    case Decisao::conforme_condicional:
    case Decisao::nao_conforme_condicional:
        return COR_ACEITACAO;
    case Decisao::nao_conforme:
        return COR_TOLERANCIA;
    case Decisao::sem_avaliacao:
        break;
    }
    return {0.5, 0.5, 0.5};
}

void GraficoConformidadePdf::desenhar(Tela& tela, double x, double y_topo) const
{
    const GraficoConformidade& g = grafico_;
    const double esquerda = x + MARGEM_ESQUERDA;
    const double direita = x + largura_ - MARGEM_DIREITA;
    const double topo = y_topo - MARGEM_TOPO;
    // y grows upwards, so the bottom of the plot is the box's top minus its height plus the lower
    // margin. The plot is 54 pt lower and 60 pt narrower than the box.
    const double base = y_topo - ALTURA + MARGEM_BASE;
    // Linear mapping: with a range of 0 to 200, the value 50 falls a quarter of the way across.
    // The minimum and maximum of each axis must differ, as their difference is the divisor.
    const auto px = [&](double v) {
        return esquerda + (v - g.x_min) / (g.x_max - g.x_min) * (direita - esquerda);
    };
    const auto py = [&](double v) { return base + (v - g.y_min) / (g.y_max - g.y_min) * (topo - base); };

    EstadoSalvo estado(tela);
    // Grid and ticks, light, under everything.
    tela.cor(0.85, 0.85, 0.85);
    for (const double v : g.marcas_x)
        tela.linha(px(v), base, px(v), topo, 0.25);
    for (const double v : g.marcas_y)
        tela.linha(esquerda, py(v), direita, py(v), 0.25);
    tela.cor(0.45, 0.45, 0.45);
    // The zero line is drawn only strictly inside the range; at either end it would coincide with
    // the frame.
    if (g.y_min < 0 && g.y_max > 0)
        tela.linha(esquerda, py(0), direita, py(0), 0.5);
    tela.cor(0, 0, 0);
    tela.retangulo(esquerda, base, direita - esquerda, topo - base, 0.5);
    for (const double v : g.marcas_x)
        tela.texto_centro(px(v), base - 9, "Helvetica", TAMANHO_TEXTO, texto_numero(v));
    for (const double v : g.marcas_y)
        tela.texto_direita(esquerda - 3, py(v) - 2.5, "Helvetica", TAMANHO_TEXTO, texto_numero(v));
    tela.texto_centro((esquerda + direita) / 2, base - 22, "Helvetica", TAMANHO_TEXTO + 1, g.rotulo_x);
    tela.texto_esquerda(x, topo + 6, "Helvetica", TAMANHO_TEXTO + 1, g.rotulo_y);

    // Joins neighbouring points, so a curve with none or one draws nothing; absent acceptance
    // limits need no test before the calls below.
    const auto polilinha = [&](const Polilinha& p, double espessura) {
        for (size_t i = 1; i < p.size(); ++i)
            tela.linha(px(p[i - 1].first), py(p[i - 1].second), px(p[i].first), py(p[i].second), espessura);
    };
    usar(tela, COR_ACEITACAO);
    polilinha(g.aceitacao_inferior, 0.75);
    polilinha(g.aceitacao_superior, 0.75);
    usar(tela, COR_TOLERANCIA);
    polilinha(g.tolerancia_inferior, 1);
    polilinha(g.tolerancia_superior, 1);

    for (const PontoGrafico& p : g.pontos) {
        usar(tela, cor_decisao(p.decisao));
        const double cx = px(p.x);
        // With an error of 0.2 and an uncertainty of 0.1 the bar runs from 0.1 to 0.3, with caps 4
        // pt wide. Nothing is clipped here, so the graph's range has to cover the bars for them to
        // stay inside the frame.
        tela.linha(cx, py(p.erro - p.incerteza), cx, py(p.erro + p.incerteza), 0.75);
        tela.linha(cx - 2, py(p.erro - p.incerteza), cx + 2, py(p.erro - p.incerteza), 0.75);
        tela.linha(cx - 2, py(p.erro + p.incerteza), cx + 2, py(p.erro + p.incerteza), 0.75);
        tela.retangulo_cheio(cx - LADO_PONTO / 2, py(p.erro) - LADO_PONTO / 2, LADO_PONTO, LADO_PONTO);
    }

    // Legend, right-aligned above the plot.
    struct Item {
        Cor cor;
        bool linha;
        const char* texto;
    };
    // Listed from left to right. The acceptance entry appears only when its upper curve exists, so
    // the legend does not explain a line that is not there.
    std::vector<Item> itens{{COR_TOLERANCIA, true, "Limite de tolerância"}};
    if (!g.aceitacao_superior.empty())
        itens.push_back({COR_ACEITACAO, true, "Limite de aceitação"});
    itens.push_back({cor_decisao(Decisao::conforme), false, "Conforme"});
    itens.push_back({COR_ACEITACAO, false, "Condicional"});
    itens.push_back({COR_TOLERANCIA, false, "Não conforme"});
    double fim = direita;
    const double y_legenda = topo + 6;
    // Goes backwards because the legend is anchored at the right: each text ends at `fim`, and its
    // measured width tells where the sample and the next entry go. A text 30 pt wide ending at 500
    // starts at 470, its line sample spans 456 to 467, and the next text ends at 450.
    for (auto it = itens.rbegin(); it != itens.rend(); ++it) {
        const QString texto = QString::fromUtf8(it->texto);
        tela.cor(0, 0, 0);
        tela.texto_direita(fim, y_legenda, "Helvetica", TAMANHO_TEXTO, texto);
        const double inicio = fim - tela.documento().largura(para_winansi(texto), "Helvetica", TAMANHO_TEXTO);
        usar(tela, it->cor);
        if (it->linha)
            tela.linha(inicio - 14, y_legenda + 2.5, inicio - 3, y_legenda + 2.5, 1);
        else
            tela.retangulo_cheio(inicio - 7, y_legenda + 0.5, LADO_PONTO, LADO_PONTO);
        fim = inicio - 20;
    }
    estado.restaurar();
}

} // namespace qpc
