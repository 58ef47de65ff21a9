#pragma once

#include <QString>

namespace qpc::pdf {

enum class Alinhamento { esquerda, centro, direita, justificado };

// How a paragraph is set: regular and bold faces, size and line spacing in
// points, alignment (a justified paragraph sets its last line left).
struct Estilo {
    QString fonte = "Helvetica";
    QString fonte_negrito = "Helvetica-Bold";
    double tamanho = 10;
    double entrelinha = 12;
    Alinhamento alinhamento = Alinhamento::esquerda;
};

} // namespace qpc::pdf
