/*
 * Draws texts, lines, rectangles and images on a libharu page, gathering neighbours: consecutive
 * texts share one open text object, lines of equal width one open path. Only one of the two is
 * open at a time, since starting either closes the other through concluir. The current font and
 * line width are remembered and sent again only on a change, so that memory has to follow the
 * page's saved states. Lines appear once their path is stroked, which is why the last ones need a
 * final concluir.
 */
#include "certificate/pdf/tela.h"

#include "certificate/pdf/conteudo_pagina.h"
#include "certificate/pdf/documento.h"
#include "certificate/pdf/winansi.h"

#include <algorithm>

namespace qpc::pdf {

namespace {

// Sizes and widths are compared after this narrowing, so the remembered value is exactly the one
// libharu received; the double 0.1 would never equal its own float.
HPDF_REAL r(double v)
{
    return static_cast<HPDF_REAL>(v);
}

} // namespace

void Tela::concluir()
{
    // Each flag is cleared before its call: if verificar throws, a later concluir does not try to
    // end the same object again.
    if (em_texto_) {
        em_texto_ = false;
        doc_.verificar(HPDF_Page_EndText(pagina_), "texto");
    }
    if (em_caminho_) {
        em_caminho_ = false;
        doc_.verificar(HPDF_Page_Stroke(pagina_), "linha");
    }
}

void Tela::texto(double x, double y, const QString& fonte, double tamanho, const QByteArray& texto)
{
    if (texto.isEmpty())
        return;
    // Control characters have no glyph; a line break inside a one-line text
    // shows as a blank.
    QByteArray limpo = texto;
    // Without the cast, a signed char would hold 0xE7 (ç) as -25, below 0x20, and it would become
    // a blank. Scanning first also leaves limpo sharing the caller's bytes unless something must
    // be replaced.
    if (std::any_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        for (char& c : limpo)
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
    const HPDF_Font f = doc_.fonte(fonte);
    if (em_caminho_)
        concluir();
    if (!em_texto_) {
        doc_.verificar(HPDF_Page_BeginText(pagina_), "texto");
        em_texto_ = true;
    }
    if (f != fonte_.fonte || r(tamanho) != fonte_.tamanho) {
        doc_.verificar(HPDF_Page_SetFontAndSize(pagina_, f, r(tamanho)), "texto");
        fonte_ = {f, r(tamanho)};
    }
    doc_.verificar(conteudo::texto(pagina_, r(x), r(y), limpo.constData(), static_cast<size_t>(limpo.size())),
                   "texto");
}

void Tela::texto_esquerda(double x, double y, const QString& fonte, double tamanho, const QString& t)
{
    texto(x, y, fonte, tamanho, para_winansi(t));
}

void Tela::texto_centro(double x, double y, const QString& fonte, double tamanho, const QString& t)
{
    // Converted once, so the bytes measured are the ones handed on to be drawn.
    const QByteArray b = para_winansi(t);
    texto(x - doc_.largura(b, fonte, tamanho) / 2, y, fonte, tamanho, b);
}

void Tela::texto_direita(double x, double y, const QString& fonte, double tamanho, const QString& t)
{
    const QByteArray b = para_winansi(t);
    texto(x - doc_.largura(b, fonte, tamanho), y, fonte, tamanho, b);
}

void Tela::abrir_caminho(double espessura)
{
    // One stroke paints the whole path with one width, so a new width must first stroke what is
    // pending. Widths 0.5, 0.5 and 1 give two paths: the first two lines share one, the third
    // closes it.
    if (em_texto_ || (em_caminho_ && r(espessura) != espessura_))
        concluir();
    if (r(espessura) != espessura_) {
        doc_.verificar(HPDF_Page_SetLineWidth(pagina_, r(espessura)), "linha");
        espessura_ = r(espessura);
    }
    em_caminho_ = true;
}

void Tela::linha(double x1, double y1, double x2, double y2, double espessura)
{
    abrir_caminho(espessura);
    doc_.verificar(conteudo::segmento(pagina_, r(x1), r(y1), r(x2), r(y2)), "linha");
}

void Tela::retangulo(double x, double y, double largura, double altura, double espessura)
{
    abrir_caminho(espessura);
    doc_.verificar(HPDF_Page_Rectangle(pagina_, r(x), r(y), r(largura), r(altura)), "retângulo");
}

void Tela::retangulo_cheio(double x, double y, double largura, double altura)
{
    // HPDF_Page_Fill takes the whole current path: pending lines would be filled along with the
    // rectangle instead of stroked.
    concluir();
    doc_.verificar(HPDF_Page_Rectangle(pagina_, r(x), r(y), r(largura), r(altura)), "retângulo");
    doc_.verificar(HPDF_Page_Fill(pagina_), "retângulo");
}

void Tela::cor(double vermelho, double verde, double azul)
{
    // A colour applies when a path is stroked: what is open goes first.
    concluir();
    // Lines take the stroke colour, texts and filled rectangles the fill colour, so both are set
    // together.
    doc_.verificar(HPDF_Page_SetRGBStroke(pagina_, r(vermelho), r(verde), r(azul)), "cor");
    doc_.verificar(HPDF_Page_SetRGBFill(pagina_, r(vermelho), r(verde), r(azul)), "cor");
}

void Tela::imagem(const QString& caminho, double x, double y, double largura, double altura)
{
    const HPDF_Image img = doc_.imagem(caminho);
    concluir();
    doc_.verificar(HPDF_Page_DrawImage(pagina_, img, r(x), r(y), r(largura), r(altura)), "imagem");
}

void Tela::salvar_estado()
{
    concluir();
    doc_.verificar(HPDF_Page_GSave(pagina_), "estado da página");
    pilha_.push_back({fonte_, espessura_});
}

void Tela::restaurar_estado()
{
    concluir();
    doc_.verificar(HPDF_Page_GRestore(pagina_), "estado da página");
    if (!pilha_.empty()) {
        // The page is back to its earlier font and width; a stale memory here would make texto or
        // abrir_caminho skip a setting the page now needs.
        fonte_ = pilha_.back().fonte;
        espessura_ = pilha_.back().espessura;
        pilha_.pop_back();
    }
}

unsigned Tela::profundidade_estado() const
{
    return HPDF_Page_GetGStateDepth(pagina_);
}

void Tela::voltar_ao_estado(unsigned profundidade) noexcept
{
    // The page itself is asked, not the flags: concluir clears its flag before a call that may
    // fail with the object still open.
    const HPDF_UINT16 modo = HPDF_Page_GetGMode(pagina_);
    if (modo == HPDF_GMODE_TEXT_OBJECT)
        HPDF_Page_EndText(pagina_);
    else if (modo == HPDF_GMODE_PATH_OBJECT)
        HPDF_Page_EndPath(pagina_);
    // A restore that fails leaves the depth as it was, so the loop must stop there or never end.
    while (HPDF_Page_GetGStateDepth(pagina_) > profundidade)
        if (HPDF_Page_GRestore(pagina_) != HPDF_OK)
            break;
    // What these calls recorded is not a failure to report.
    doc_.esquecer_erro();
    // Nothing is open any more, and what is current is what the states held
    // (libharu counts the page's own state as depth 1).
    em_texto_ = false;
    em_caminho_ = false;
    // With profundidade 1 and two saved entries, 3 > 1 and 2 > 1 pop both and 1 > 1 stops, leaving
    // the font and width held by the outermost one.
    while (!pilha_.empty() && pilha_.size() + 1 > profundidade) {
        fonte_ = pilha_.back().fonte;
        espessura_ = pilha_.back().espessura;
        pilha_.pop_back();
    }
}

} // namespace qpc::pdf
