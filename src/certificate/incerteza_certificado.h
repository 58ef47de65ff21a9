#pragma once

// What the uncertainty budget puts on a certificate: the coverage factor and
// probability actually used, in words the base-14 fonts print (no Greek
// letters, no root sign), the optional budget table of one row, and the
// checks against the table and the settings' text.

#include "core/celula.h"
#include "core/incerteza.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qpc {

namespace pdf {
class Elemento;
struct Estilo;
} // namespace pdf

// The parts a settings text places with {k}, {nu} and {p}:
// k: "k = 2,10", or "k entre 2,05 e 2,10" when the rows differ;
// nu: "27", "12 a 27", "no mínimo 12" (some rows infinite) or "infinitos";
// p: "95,45 %". Empty when no row has a computed U.
struct FraseAbrangencia {
    QString k;
    QString nu;
    QString p;
    bool vazia() const { return k.isEmpty(); }
};
FraseAbrangencia frase_abrangencia(const std::vector<IncertezaLinha>& linhas);

// Without a budget a typed U is taken as stated with k = 2 (as the
// conformity statement takes it): "k = 2", "infinitos", "95,45 %".
FraseAbrangencia frase_abrangencia_digitada();

// Whether a settings text places the figures itself.
bool tem_marcadores_abrangencia(const QString& texto);
// The text with {k}, {nu} and {p} replaced.
QString preencher_abrangencia(QString texto, const FraseAbrangencia& frase);
// The sentence printed after a text that has none of them.
QString frase_abrangencia_propria(const FraseAbrangencia& frase);

// The budget of the row with the largest reading (|Padrão|) among those the
// budget computes, as a heading and a small table: Componente, Tipo,
// Distribuição, u, Graus de liberdade, then the combined and the expanded
// uncertainty. Nothing when no row is computed.
std::vector<std::shared_ptr<pdf::Elemento>> tabela_orcamento(const std::vector<IncertezaLinha>& linhas,
                                                             const Matriz& tabela, const QString& unidade,
                                                             const pdf::Estilo& corpo);

// The lines the budget adds to the pre-emission check: Incerteza cells
// typed smaller than the budget's U; a settings text that states a k other
// than the one used. `texto_incerteza` is the uncertainty text that prints
// (empty when none).
QStringList verificar_incerteza(const std::vector<IncertezaLinha>& linhas, const Matriz& tabela,
                                const QString& texto_incerteza);

} // namespace qpc
