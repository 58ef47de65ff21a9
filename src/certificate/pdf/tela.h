#pragma once

#include <QByteArray>
#include <QString>

#include <hpdf.h>

#include <vector>

namespace qpc::pdf {

class Documento;

// Drawing on one page, in points from the lower left corner. Every call is
// checked; a failure throws std::runtime_error.
//
// Consecutive texts share one text object and set the font only when it
// changes; consecutive lines and rectangles of one width go out as one path.
// So what is pending must be closed before the page is left: `concluir`.
class Tela {
public:
    Tela(Documento& doc, HPDF_Page pagina) : doc_(doc), pagina_(pagina) {}

    Documento& documento() const { return doc_; }
    HPDF_Page pagina() const { return pagina_; }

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

    // Ends the open text object or strokes the open path.
    void concluir();

private:
    struct Fonte {
        HPDF_Font fonte = nullptr;
        float tamanho = 0;
    };
    void abrir_caminho(double espessura);

    Documento& doc_;
    HPDF_Page pagina_;
    bool em_texto_ = false;
    bool em_caminho_ = false;
    float espessura_ = -1; // current line width; -1 until set
    Fonte fonte_;          // current font; kept across text objects
    struct Estado {
        Fonte fonte;
        float espessura;
    };
    std::vector<Estado> pilha_; // what each saved graphics state holds
};

} // namespace qpc::pdf
