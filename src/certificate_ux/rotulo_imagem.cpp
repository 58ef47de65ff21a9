/*
 * Shows the logo on a centred Qt label, replacing its pixmap for an image and clearing it
 * otherwise.
 */
#include "certificate_ux/rotulo_imagem.h"

#include <QPixmap>

namespace qpc {

RotuloImagem::RotuloImagem(QWidget* pai) : QLabel(pai)
{
    setAlignment(Qt::AlignCenter);
    setMargin(2);
}

void RotuloImagem::mostrar(const QImage& imagem)
{
    setPixmap(QPixmap::fromImage(imagem));
}

void RotuloImagem::limpar()
{
    clear();
}

} // namespace qpc
