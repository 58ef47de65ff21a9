/*
 * Sizes a group as a vertical stack: the widest element sets its width and the heights add up.
 */
#include "certificate/pdf/grupo_junto.h"

#include <algorithm>

namespace qpc::pdf {

Tamanho GrupoJunto::dispor(Documento& doc, double largura)
{
    Tamanho t;
    for (const ElementoPtr& e : elementos_) {
        const Tamanho p = e->dispor(doc, largura);
        t.largura = std::max(t.largura, p.largura);
        t.altura += p.altura;
    }
    return t;
}

} // namespace qpc::pdf
