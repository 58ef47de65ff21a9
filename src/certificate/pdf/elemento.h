#pragma once

#include <memory>
#include <vector>

namespace qpc::pdf {

class Documento;
class Tela;
class Elemento;

using ElementoPtr = std::shared_ptr<Elemento>;

struct Tamanho {
    double largura = 0;
    double altura = 0;
};

enum class Posicao { esquerda, centro };

// Something that flows down the body frame: laid out for a width, maybe
// split across pages, then drawn from its top left corner.
class Elemento {
public:
    virtual ~Elemento() = default;

    // Lays the element out for `largura` and returns the room it takes.
    virtual Tamanho dispor(Documento& doc, double largura) = 0;
    // Two pieces, the first fitting into `altura`, or none when the element
    // cannot be split there. Called after `dispor` with the same width.
    virtual std::vector<ElementoPtr> dividir(Documento&, double /*largura*/, double /*altura*/) { return {}; }
    // Draws the last layout with its top left corner at (x, y_topo).
    virtual void desenhar(Tela& tela, double x, double y_topo) const = 0;

    // Where the element sits across the frame when narrower than it.
    virtual Posicao posicao() const { return Posicao::esquerda; }
    // Blank space that a page break swallows.
    virtual bool some_na_quebra() const { return false; }
    // Elements that must start on one page (keep-together group), or null.
    virtual const std::vector<ElementoPtr>* juntos() const { return nullptr; }
};

} // namespace qpc::pdf
