#include "certificate/pdf/imagem.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/tela.h"

namespace qpc::pdf {

Imagem::Imagem(QString caminho, double largura, double altura)
    : caminho_(std::move(caminho)), largura_(largura), altura_(altura)
{
}

Imagem::Imagem(QString caminho, QImage imagem, double largura, double altura)
    : caminho_(std::move(caminho)), imagem_(std::move(imagem)), largura_(largura), altura_(altura)
{
}

Tamanho Imagem::dispor(Documento& doc, double)
{
    if (imagem_.isNull())
        doc.imagem(caminho_);
    else
        doc.imagem(caminho_, imagem_);
    return {largura_, altura_};
}

void Imagem::desenhar(Tela& tela, double x, double y_topo) const
{
    tela.imagem(caminho_, x, y_topo - altura_, largura_, altura_);
}

} // namespace qpc::pdf
