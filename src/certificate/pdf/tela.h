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
    // A filled rectangle in the current colour.
    void retangulo_cheio(double x, double y, double largura, double altura);
    // Colour of the lines, fills and texts that follow (0 to 1 each); black
    // until set. Saved and restored with the page's state.
    void cor(double vermelho, double verde, double azul);

    void salvar_estado();
    void restaurar_estado();
    unsigned profundidade_estado() const;
    // Back to `profundidade` saved states, closing a text or path object that
    // a failure left open. Never throws: it runs while unwinding.
    void voltar_ao_estado(unsigned profundidade) noexcept;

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

// The page's graphics state saved for a scope and restored on every exit of
// it, a failed drawing included: a state left saved is never freed.
class EstadoSalvo {
public:
    explicit EstadoSalvo(Tela& tela) : tela_(tela), profundidade_(tela.profundidade_estado())
    {
        tela_.salvar_estado();
    }
    ~EstadoSalvo()
    {
        if (!restaurado_)
            tela_.voltar_ao_estado(profundidade_);
    }
    EstadoSalvo(const EstadoSalvo&) = delete;
    EstadoSalvo& operator=(const EstadoSalvo&) = delete;

    // At the scope's normal end, checked like every other call.
    void restaurar()
    {
        tela_.restaurar_estado();
        restaurado_ = true;
    }

private:
    Tela& tela_;
    unsigned profundidade_;
    bool restaurado_ = false;
};

} // namespace qpc::pdf
