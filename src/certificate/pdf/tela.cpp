#include "certificate/pdf/tela.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/winansi.h"

namespace qpc::pdf {

namespace {

HPDF_REAL r(double v)
{
    return static_cast<HPDF_REAL>(v);
}

} // namespace

void Tela::texto(double x, double y, const QString& fonte, double tamanho, const QByteArray& texto)
{
    if (texto.isEmpty())
        return;
    QByteArray limpo = texto;
    // Control characters have no glyph; a line break inside a one-line text
    // shows as a blank.
    for (char& c : limpo)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    const HPDF_Font f = doc_.fonte(fonte);
    doc_.verificar(HPDF_Page_BeginText(pagina_), "texto");
    doc_.verificar(HPDF_Page_SetFontAndSize(pagina_, f, r(tamanho)), "texto");
    doc_.verificar(HPDF_Page_TextOut(pagina_, r(x), r(y), limpo.constData()), "texto");
    doc_.verificar(HPDF_Page_EndText(pagina_), "texto");
}

void Tela::texto_esquerda(double x, double y, const QString& fonte, double tamanho, const QString& t)
{
    texto(x, y, fonte, tamanho, para_winansi(t));
}

void Tela::texto_centro(double x, double y, const QString& fonte, double tamanho, const QString& t)
{
    const QByteArray b = para_winansi(t);
    texto(x - doc_.largura(b, fonte, tamanho) / 2, y, fonte, tamanho, b);
}

void Tela::texto_direita(double x, double y, const QString& fonte, double tamanho, const QString& t)
{
    const QByteArray b = para_winansi(t);
    texto(x - doc_.largura(b, fonte, tamanho), y, fonte, tamanho, b);
}

void Tela::linha(double x1, double y1, double x2, double y2, double espessura)
{
    doc_.verificar(HPDF_Page_SetLineWidth(pagina_, r(espessura)), "linha");
    doc_.verificar(HPDF_Page_MoveTo(pagina_, r(x1), r(y1)), "linha");
    doc_.verificar(HPDF_Page_LineTo(pagina_, r(x2), r(y2)), "linha");
    doc_.verificar(HPDF_Page_Stroke(pagina_), "linha");
}

void Tela::retangulo(double x, double y, double largura, double altura, double espessura)
{
    doc_.verificar(HPDF_Page_SetLineWidth(pagina_, r(espessura)), "retângulo");
    doc_.verificar(HPDF_Page_Rectangle(pagina_, r(x), r(y), r(largura), r(altura)), "retângulo");
    doc_.verificar(HPDF_Page_Stroke(pagina_), "retângulo");
}

void Tela::imagem(const QString& caminho, double x, double y, double largura, double altura)
{
    const HPDF_Image img = doc_.imagem(caminho);
    doc_.verificar(HPDF_Page_DrawImage(pagina_, img, r(x), r(y), r(largura), r(altura)), "imagem");
}

void Tela::salvar_estado()
{
    doc_.verificar(HPDF_Page_GSave(pagina_), "estado da página");
}

void Tela::restaurar_estado()
{
    doc_.verificar(HPDF_Page_GRestore(pagina_), "estado da página");
}

unsigned Tela::profundidade_estado() const
{
    return HPDF_Page_GetGStateDepth(pagina_);
}

void Tela::voltar_ao_estado(unsigned profundidade) noexcept
{
    const HPDF_UINT16 modo = HPDF_Page_GetGMode(pagina_);
    if (modo == HPDF_GMODE_TEXT_OBJECT)
        HPDF_Page_EndText(pagina_);
    else if (modo == HPDF_GMODE_PATH_OBJECT)
        HPDF_Page_EndPath(pagina_);
    while (HPDF_Page_GetGStateDepth(pagina_) > profundidade)
        if (HPDF_Page_GRestore(pagina_) != HPDF_OK)
            break;
    // What these calls recorded is not a failure to report.
    doc_.esquecer_erro();
}

} // namespace qpc::pdf
