#pragma once

// The floor of a certificate: the libharu calls that the benchmark job's
// pages take (header with the logo, footer, page number, the results table
// with its grid as one path, the paragraphs of the first and last pages as
// one text per word) and nothing else: no layout, no measuring, no input to
// read. Positions are simple arithmetic; the calls and their count per page
// follow what the certificate writes.

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

namespace piso_detalhe {

// No exception may cross the C library; the floor never fails on its own job.
inline void HPDF_STDCALL erro(HPDF_STATUS e, HPDF_STATUS d, void*)
{
    std::fprintf(stderr, "libharu: erro 0x%04x, detalhe %u\n", static_cast<unsigned>(e),
                 static_cast<unsigned>(d));
    std::abort();
}

constexpr int LINHAS_PRIMEIRA = 20;  // table rows under the first page's data and texts
constexpr int LINHAS_PAGINA = 35;    // rows of a whole page, under the repeated heading
constexpr int PALAVRAS_INICIO = 300; // words of the standard texts before the table
constexpr int PALAVRAS_FIM = 350;    // and after it

inline void palavras(HPDF_Page p, HPDF_Font normal, HPDF_Font negrito, int n, float& y)
{
    HPDF_Page_BeginText(p);
    for (int i = 0; i < n; ++i) {
        if (i % 4 == 0)
            HPDF_Page_SetFontAndSize(p, (i / 4) % 2 ? negrito : normal, 9);
        if (i % 12 == 0)
            y -= 11;
        HPDF_Page_TextOut(p, 36 + static_cast<float>(i % 12) * 43, y, "palavra");
    }
    HPDF_Page_EndText(p);
}

struct Texto {
    float x, y;
    const char* texto;
};

// Four lines of text, the first in its own face (null: the one set), the
// others in `resto` at `tamanho`, and a rule: the footer and the signature.
inline void quatro_linhas(HPDF_Page p, HPDF_Font primeira, HPDF_Font resto, float tamanho,
                          const Texto (&t)[4], float x0, float x1, float y, float espessura)
{
    HPDF_Page_BeginText(p);
    if (primeira)
        HPDF_Page_SetFontAndSize(p, primeira, tamanho);
    HPDF_Page_TextOut(p, t[0].x, t[0].y, t[0].texto);
    HPDF_Page_SetFontAndSize(p, resto, tamanho);
    for (int i = 1; i < 4; ++i)
        HPDF_Page_TextOut(p, t[i].x, t[i].y, t[i].texto);
    HPDF_Page_EndText(p);
    HPDF_Page_SetLineWidth(p, espessura);
    HPDF_Page_MoveTo(p, x0, y);
    HPDF_Page_LineTo(p, x1, y);
    HPDF_Page_Stroke(p);
}

inline void tabela(HPDF_Page p, HPDF_Font f, int primeira, int n, float& y)
{
    const float x0 = 139.24f, w = 79.2f, h = 18;
    const float topo = y;
    char texto[32];
    HPDF_Page_BeginText(p);
    HPDF_Page_SetFontAndSize(p, f, 10);
    for (int c = 0; c < 4; ++c)
        HPDF_Page_TextOut(p, x0 + 12 + c * w, y - 13, "Padrão (bar)");
    for (int r = 0; r < n; ++r) {
        y -= h;
        const int i = primeira + r;
        std::snprintf(texto, sizeof texto, "%d", i * 100);
        HPDF_Page_TextOut(p, x0 + 26, y - 13, texto);
        std::snprintf(texto, sizeof texto, "%.3f", i * 100.003);
        HPDF_Page_TextOut(p, x0 + w + 16, y - 13, texto);
        HPDF_Page_TextOut(p, x0 + 2 * w + 26, y - 13, "0,003");
        HPDF_Page_TextOut(p, x0 + 3 * w + 28, y - 13, "0,05");
    }
    HPDF_Page_EndText(p);
    y -= h;
    HPDF_Page_SetLineWidth(p, 0.25f);
    for (float yy = topo - h; yy > y + 0.5f; yy -= h) {
        HPDF_Page_MoveTo(p, x0, yy);
        HPDF_Page_LineTo(p, x0 + 4 * w, yy);
    }
    for (int c = 1; c < 4; ++c) {
        HPDF_Page_MoveTo(p, x0 + c * w, topo);
        HPDF_Page_LineTo(p, x0 + c * w, y);
    }
    HPDF_Page_Rectangle(p, x0, y, 4 * w, topo - y);
    HPDF_Page_Stroke(p);
}

} // namespace piso_detalhe

// The PDF's bytes for a job of `linhas` rows.
inline std::vector<unsigned char> piso_certificado(int linhas, const std::vector<unsigned char>& logo)
{
    using namespace piso_detalhe;
    HPDF_Doc doc = HPDF_New(erro, nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Font normal = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    HPDF_Font negrito = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    HPDF_Image imagem = HPDF_LoadPngImageFromMem(doc, logo.data(), static_cast<HPDF_UINT>(logo.size()));

    const int meio =
        linhas > LINHAS_PRIMEIRA ? (linhas - LINHAS_PRIMEIRA + LINHAS_PAGINA - 1) / LINHAS_PAGINA : 0;
    const int paginas = 2 + meio;
    int feitas = 0;
    char numero[32];
    for (int pg = 1; pg <= paginas; ++pg) {
        HPDF_Page p = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(p, 595.28f);
        HPDF_Page_SetHeight(p, 841.89f);
        HPDF_Page_GSave(p);
        HPDF_Page_DrawImage(p, imagem, 43.328f, 758.89f, 90, 30);
        HPDF_Page_BeginText(p);
        HPDF_Page_SetFontAndSize(p, negrito, 22);
        HPDF_Page_TextOut(p, 146.656f, 773.49f, "Certificado de Calibração");
        HPDF_Page_SetFontAndSize(p, negrito, 14);
        HPDF_Page_TextOut(p, 146.656f, 755.09f, "N° valor 1.5");
        HPDF_Page_EndText(p);
        HPDF_Page_SetLineWidth(p, 1);
        for (float x : {36.0f, 140.656f, 454.624f}) {
            HPDF_Page_MoveTo(p, x, 743.89f);
            HPDF_Page_LineTo(p, x + 100, 743.89f);
        }
        HPDF_Page_Stroke(p);
        // The title's face and size are still set for the first footer line.
        quatro_linhas(p, nullptr, normal, 9,
                      {{219.45f, 60, "Laboratório de Pressão"},
                       {222.355f, 48, "Rua das Flores, 100 - São Paulo - SP"},
                       {248.113f, 39, "Telefone (11) 5555-0000"},
                       {238.798f, 30, "contato@laboratorio.example"}},
                      36, 559.28f, 74, 0.5f);
        HPDF_Page_GRestore(p);

        float y = 737.89f;
        if (pg == 1) {
            palavras(p, normal, negrito, PALAVRAS_INICIO, y);
            const int n = std::min(linhas, LINHAS_PRIMEIRA);
            tabela(p, normal, feitas, n, y);
            feitas += n;
        } else if (pg < paginas) {
            const int n = std::min(linhas - feitas, LINHAS_PAGINA);
            tabela(p, normal, feitas, n, y);
            feitas += n;
            if (pg == paginas - 1)
                palavras(p, normal, negrito, PALAVRAS_FIM, y);
        } else {
            // Standards table and the signature block.
            HPDF_Page_BeginText(p);
            HPDF_Page_SetFontAndSize(p, negrito, 9);
            HPDF_Page_TextOut(p, 36, 727.89f, "PADRÕES UTILIZADOS:");
            HPDF_Page_SetFontAndSize(p, normal, 10);
            for (int i = 0; i < 10; ++i)
                HPDF_Page_TextOut(p, 88.93f + static_cast<float>(i % 5) * 95.04f, 705.89f - 18 * (i / 5),
                                  "valor 1.5");
            HPDF_Page_EndText(p);
            HPDF_Page_SetLineWidth(p, 0.25f);
            for (int c = 0; c < 5; ++c) {
                HPDF_Page_MoveTo(p, 60.04f + c * 95.04f, 718.89f);
                HPDF_Page_LineTo(p, 60.04f + c * 95.04f, 682.89f);
            }
            HPDF_Page_Rectangle(p, 60.04f, 682.89f, 475.2f, 36);
            HPDF_Page_Stroke(p);
            quatro_linhas(p, negrito, normal, 10,
                          {{36, 617.69f, "valor 1.5"},
                           {36, 605.69f, "Responsável Técnico"},
                           {36, 593.69f, "Data de Calibração: valor 1.5"},
                           {36, 581.69f, "Data de Emissão: valor 1.5"}},
                          36, 237.6f, 627.69f, 1);
        }
        HPDF_Page_BeginText(p);
        HPDF_Page_SetFontAndSize(p, normal, 9);
        std::snprintf(numero, sizeof numero, "P\xe1gina %d de %d", pg, paginas);
        HPDF_Page_TextOut(p, 461.693f, 751.18f, numero);
        HPDF_Page_EndText(p);
    }
    HPDF_SaveToStream(doc);
    std::vector<unsigned char> pdf(HPDF_GetStreamSize(doc));
    HPDF_UINT32 n = static_cast<HPDF_UINT32>(pdf.size());
    HPDF_ReadFromStream(doc, pdf.data(), &n);
    HPDF_Free(doc);
    return pdf;
}

} // namespace bench
