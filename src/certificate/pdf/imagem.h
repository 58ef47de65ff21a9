#pragma once

#include "certificate/pdf/elemento.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace qpc::pdf {

struct ImagemComprimida;

// A PNG file drawn at a given size in points, its transparency kept.
class Imagem : public Elemento {
public:
    Imagem(QString caminho, double largura, double altura);
    // PNG bytes already read; `caminho` names them in the document.
    Imagem(QString caminho, QByteArray png, double largura, double altura);
    // An image already compressed for the page (png.h).
    Imagem(QString caminho, std::shared_ptr<const ImagemComprimida> comprimida, double largura,
           double altura);
    // Reads the file already here, so a broken image stops the layout.
    Tamanho dispor(Documento& doc, double largura) override;
    void desenhar(Tela& tela, double x, double y_topo) const override;

private:
    QString caminho_;
    QByteArray png_;
    std::shared_ptr<const ImagemComprimida> comprimida_;
    double largura_;
    double altura_;
};

} // namespace qpc::pdf
