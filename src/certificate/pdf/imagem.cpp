/*
 * Hands an image to the document during layout and later draws it by the same `caminho`, which
 * links the two steps, so `dispor` comes before `desenhar`. The size is the one given at
 * construction, whatever width is offered.
 */
#include "certificate/pdf/imagem.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/png.h"
#include "certificate/pdf/tela.h"

namespace qpc::pdf {

Imagem::Imagem(QString caminho, double largura, double altura)
    : caminho_(std::move(caminho)), largura_(largura), altura_(altura)
{
}

Imagem::Imagem(QString caminho, QByteArray png, double largura, double altura)
    : caminho_(std::move(caminho)), png_(std::move(png)), largura_(largura), altura_(altura)
{
}

Imagem::Imagem(QString caminho, std::shared_ptr<const ImagemComprimida> comprimida, double largura,
               double altura)
    : caminho_(std::move(caminho)), comprimida_(std::move(comprimida)), largura_(largura), altura_(altura)
{
}

Tamanho Imagem::dispor(Documento& doc, double)
{
    if (comprimida_)
        doc.imagem(caminho_, *comprimida_);
    else if (png_.isEmpty())
        doc.imagem(caminho_);
    else
        doc.imagem(caminho_, png_);
    return {largura_, altura_};
}

void Imagem::desenhar(Tela& tela, double x, double y_topo) const
{
    // `y_topo` is the upper edge and y grows upwards, so subtracting the height gives the lower
    // edge.
    tela.imagem(caminho_, x, y_topo - altura_, largura_, altura_);
}

} // namespace qpc::pdf
