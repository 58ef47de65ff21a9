/*
 * Paints a prepared conformity chart: grid and axis labels, limit lines, then one error bar per
 * point, coloured by its decision. definir replaces the data and asks for a repaint; paintEvent
 * works out the geometry from the current widget size each time, so resizing needs no stored
 * state.
 */
#include "app/grafico_conformidade_ux.h"

#include "widgets/util_ux.h"

#include <QPainter>
#include <QPainterPath>

namespace qpc {

GraficoConformidade_ux::GraficoConformidade_ux(DefinicaoTema tema, QWidget* pai)
    : QWidget(pai), tema_(std::move(tema))
{
    setMinimumSize(360, 200);
}

QColor GraficoConformidade_ux::cor_decisao(Decisao d) const
{
    switch (d) {
    case Decisao::conforme:
        return tema_.cor(QStringLiteral("success"));
    case Decisao::conforme_condicional:
    case Decisao::nao_conforme_condicional:
        return tema_.cor(QStringLiteral("warning"));
    case Decisao::nao_conforme:
        return tema_.cor(QStringLiteral("danger"));
    case Decisao::sem_avaliacao:
        break;
    }
    // Reached by sem_avaliacao and by any value without a case. Leaving out a default lets
    // compilers warn when a Decisao is added.
    return Qt::gray;
}

void GraficoConformidade_ux::definir(GraficoConformidade grafico)
{
    grafico_ = std::move(grafico);
    update();
}

void GraficoConformidade_ux::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor texto = palette().color(QPalette::WindowText);
    const GraficoConformidade& g = grafico_;
    // Returns before the scales below are used, so they are not computed for an empty chart.
    if (g.vazio()) {
        p.setPen(texto);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nenhum ponto avaliado para mostrar."));
        return;
    }
    const QFontMetrics fm(font());
    // Leaves room for the y title above, the tick values at the left and two text rows below. At
    // 360 × 200 with a 16-pixel font, the area starts at (60, 26) and measures 290 × 144.
    const QRectF area(60, fm.height() + 10, width() - 70, height() - 2 * fm.height() - 24);
    // Needs x_max different from x_min, as it divides by the span. On that area, 25 in a range of
    // 0 to 100 falls at 60 + 0.25 × 290 = 132.5.
    const auto px = [&](double v) {
        return area.left() + (v - g.x_min) / (g.x_max - g.x_min) * area.width();
    };
    // Measured up from the bottom because screen y grows downwards: 0.5 in a range of -1 to 1
    // gives 170 - 0.75 × 144 = 62.
    const auto py = [&](double v) {
        return area.bottom() - (v - g.y_min) / (g.y_max - g.y_min) * area.height();
    };

    QColor grade = texto;
    grade.setAlpha(40);
    p.setPen(QPen(grade, 1));
    for (const double v : g.marcas_x)
        p.drawLine(QPointF(px(v), area.top()), QPointF(px(v), area.bottom()));
    for (const double v : g.marcas_y)
        p.drawLine(QPointF(area.left(), py(v)), QPointF(area.right(), py(v)));
    p.setPen(QPen(texto, 1));
    p.drawRect(area);
    for (const double v : g.marcas_x)
        p.drawText(QRectF(px(v) - 40, area.bottom() + 2, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   texto_numero(v));
    for (const double v : g.marcas_y)
        p.drawText(QRectF(0, py(v) - fm.height() / 2.0, area.left() - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, texto_numero(v));
    p.drawText(QRectF(area.left(), height() - fm.height() - 2, area.width(), fm.height()), Qt::AlignHCenter,
               g.rotulo_x);
    p.drawText(QRectF(4, 2, area.width(), fm.height()), Qt::AlignLeft, g.rotulo_y);

    const auto linha = [&](const Polilinha& l, const QColor& cor, double espessura) {
        p.setPen(QPen(cor, espessura));
        // Starting at 1 pairs each point with the one before it, so a line of no points or one
        // draws nothing.
        for (size_t i = 1; i < l.size(); ++i)
            p.drawLine(QPointF(px(l[i - 1].first), py(l[i - 1].second)),
                       QPointF(px(l[i].first), py(l[i].second)));
    };
    // Order decides what stays visible: tolerance lines cover acceptance lines where they
    // coincide, and points go over both.
    linha(g.aceitacao_inferior, tema_.cor(QStringLiteral("warning")), 1.5);
    linha(g.aceitacao_superior, tema_.cor(QStringLiteral("warning")), 1.5);
    linha(g.tolerancia_inferior, tema_.cor(QStringLiteral("danger")), 2);
    linha(g.tolerancia_superior, tema_.cor(QStringLiteral("danger")), 2);
    for (const PontoGrafico& ponto : g.pontos) {
        const QColor cor = cor_decisao(ponto.decisao);
        const double x = px(ponto.x);
        p.setPen(QPen(cor, 1.5));
        // An error of 0.2 with uncertainty 0.1 spans 0.1 to 0.3, closed by end caps 8 pixels wide.
        p.drawLine(QPointF(x, py(ponto.erro - ponto.incerteza)),
                   QPointF(x, py(ponto.erro + ponto.incerteza)));
        p.drawLine(QPointF(x - 4, py(ponto.erro - ponto.incerteza)),
                   QPointF(x + 4, py(ponto.erro - ponto.incerteza)));
        p.drawLine(QPointF(x - 4, py(ponto.erro + ponto.incerteza)),
                   QPointF(x + 4, py(ponto.erro + ponto.incerteza)));
        p.fillRect(QRectF(x - 4, py(ponto.erro) - 4, 8, 8), cor);
    }
}

} // namespace qpc
