#pragma once

#include <QByteArray>
#include <QString>

#include <hpdf.h>

namespace qpc::pdf {

class Documento;

// Drawing on one page, in points from the lower left corner. Every call is
// checked; a failure throws std::runtime_error.
class Tela {
public:
    Tela(Documento& doc, HPDF_Page pagina) : doc_(doc), pagina_(pagina) {}

    Documento& documento() const { return doc_; }

    // Windows-1252 text with its baseline starting at (x, y).
    void texto(double x, double y, const QString& fonte, double tamanho, const QByteArray& texto);
    // Text given as Unicode, placed by its start, centre or end.
    void texto_esquerda(double x, double y, const QString& fonte, double tamanho, const QString& texto);
    void texto_centro(double x, double y, const QString& fonte, double tamanho, const QString& texto);
    void texto_direita(double x, double y, const QString& fonte, double tamanho, const QString& texto);

    void linha(double x1, double y1, double x2, double y2, double espessura);
    void retangulo(double x, double y, double largura, double altura, double espessura);
    void imagem(const QString& caminho, double x, double y, double largura, double altura);

    void salvar_estado();
    void restaurar_estado();

private:
    Documento& doc_;
    HPDF_Page pagina_;
};

} // namespace qpc::pdf
