#pragma once

// Title and footer lines that do not fit the page as set: the sizes they
// are printed at instead, and what the technician is told about them.

#include <QString>

#include <functional>

namespace qpc {

namespace pdf {
class Documento;
}
struct LogoCertificado;

// Below these the page does not go: a title or a line that still does not
// fit is printed at this size all the same.
constexpr int MENOR_TAMANHO_TITULO = 12;
constexpr double MENOR_TAMANHO_RODAPE = 6;

struct TamanhoAjustado {
    double pedido = 0;   // what the settings ask for
    double impresso = 0; // what the page prints
    bool cabe = true;    // whether it fits at `impresso`
};

// From `pedido` down in steps of 1 pt, never below MENOR_TAMANHO_TITULO,
// to the first size at which `cabe` holds. `cabe` is asked last for the
// size returned. A size already below the floor is kept.
TamanhoAjustado ajustar_titulo(int pedido, const std::function<bool(int tamanho)>& cabe);

// A footer line from `pedido` down in steps of 0.5 pt, never below
// MENOR_TAMANHO_RODAPE, until its width fits `largura`.
TamanhoAjustado ajustar_linha_rodape(pdf::Documento& doc, const QString& texto, const QString& fonte,
                                     double pedido, double largura);

// "O título não cabe no cabeçalho no tamanho X; será impresso em Y"; empty
// when the title prints as asked.
QString aviso_titulo(const TamanhoAjustado& t);
// The same for the footer line the settings dialog calls `rotulo`.
QString aviso_linha_rodape(const QString& rotulo, const TamanhoAjustado& t);
// A logo drawn 1 pt wide or high cannot be seen; empty otherwise.
QString aviso_logo(const LogoCertificado& logo);

} // namespace qpc
