#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qpc::teste {

// The PNG bytes of an image.
inline QByteArray png_de(const QImage& imagem)
{
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

// The bytes of a plain PNG of `tamanho` pixels.
inline QByteArray png(QSize tamanho)
{
    QImage imagem(tamanho, QImage::Format_ARGB32);
    imagem.fill(Qt::darkCyan);
    return png_de(imagem);
}

} // namespace qpc::teste
