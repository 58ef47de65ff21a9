#pragma once

// What the error chart of a statement of conformity shows, in the values'
// own units: the window paints it and the certificate draws it from the
// same numbers.

#include "core/conformidade.h"

#include <QString>

#include <utility>
#include <vector>

namespace qpc {

struct PontoGrafico {
    int linha = 0;
    double x = 0; // Padrão
    double erro = 0;
    double incerteza = 0; // U: the bar runs from erro − U to erro + U
    Decisao decisao = Decisao::sem_avaliacao;
};

using Polilinha = std::vector<std::pair<double, double>>;

struct GraficoConformidade {
    double x_min = 0, x_max = 1, y_min = -1, y_max = 1;
    std::vector<double> marcas_x, marcas_y; // tick values inside the ranges
    Polilinha tolerancia_inferior, tolerancia_superior;
    // Through each point's acceptance limits; empty under simple acceptance,
    // where they are the tolerance limits.
    Polilinha aceitacao_inferior, aceitacao_superior;
    std::vector<PontoGrafico> pontos; // evaluated points with a numeric Padrão
    QString rotulo_x, rotulo_y;       // "Padrão (bar)", "Erro (bar)"

    bool vazio() const { return pontos.empty(); }
};

GraficoConformidade montar_grafico_conformidade(const ConfiguracaoConformidade& configuracao,
                                                const AvaliacaoConformidade& avaliacao,
                                                const QString& faixa_indicacao, const QString& unidade);

// About `quantas` round steps (1, 2 or 5 times a power of ten) covering
// [minimo, maximo].
std::vector<double> marcas_eixo(double minimo, double maximo, int quantas = 5);

} // namespace qpc
