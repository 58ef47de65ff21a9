// Text and line operators written straight into the page, against libharu's
// own calls doing the same: the same file byte for byte, and after every step
// the same status, the same recorded error and the same page state, so that
// libharu's later calls (and its own checks) go on as if it had written them.

#include "certificate/pdf/conteudo_pagina.h"

#include <hpdf_utils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace conteudo = qpc::pdf::conteudo;

namespace {

// Picks the writer behind Pagina's texto and segmento. Fonts, strokes and text objects go through
// libharu on either setting, so the direct writer has to leave a page that libharu can carry on
// from.
enum class Via { libharu, direta };

void HPDF_STDCALL anotar_erro(HPDF_STATUS erro, HPDF_STATUS, void* dados)
{
    // dados is the address of the Pagina's erro, handed over in HPDF_New. The first error stays
    // and later ones are dropped, so the state string shows which check failed first even when one
    // step raises several errors.
    auto* primeiro = static_cast<HPDF_STATUS*>(dados);
    if (*primeiro == HPDF_OK)
        *primeiro = erro;
}

// One uncompressed page, drawn through one of the two ways.
struct Pagina {
    explicit Pagina(Via v) : via(v)
    {
        // erro already holds HPDF_OK here, because member initialisers run before the
        // constructor's body. The document keeps the address of erro for its whole life, so the
        // Pagina must stay where it was built.
        doc = HPDF_New(anotar_erro, &erro);
        // With no compression the page's operators stand in the saved file as plain text, so a
        // difference between the two files can be read directly.
        HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
        pagina = HPDF_AddPage(doc);
        alvo = pagina;
        normal = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
        negrito = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    }
    ~Pagina() { HPDF_Free(doc); }
    // A copy would free the same document twice, and its error handler would still write into the
    // first object's erro.
    Pagina(const Pagina&) = delete;
    Pagina& operator=(const Pagina&) = delete;

    HPDF_STATUS texto(float x, float y, const std::string& t)
    {
        // libharu finds the end of the text at its terminator while the direct call is given a
        // length. The two agree as long as t holds no zero byte, which is a rule for new steps
        // too.
        return via == Via::libharu ? HPDF_Page_TextOut(alvo, x, y, t.c_str())
                                   : conteudo::texto(alvo, x, y, t.c_str(), t.size());
    }
    HPDF_STATUS segmento(float x1, float y1, float x2, float y2)
    {
        if (via == Via::direta)
            return conteudo::segmento(alvo, x1, y1, x2, y2);
        // The line is tried only after a successful move, so a refused move gives one error and
        // its own status. The direct call has to give that same result from a single call.
        const HPDF_STATUS e = HPDF_Page_MoveTo(alvo, x1, y1);
        return e != HPDF_OK ? e : HPDF_Page_LineTo(alvo, x2, y2);
    }

    // Everything libharu keeps about the page that these calls touch.
    std::string estado() const
    {
        // Reads pagina and not alvo, so the state can still be compared after a step has set alvo
        // to null or to an image.
        const auto* a = static_cast<HPDF_PageAttr>(pagina->attr);
        char s[512];
        // %a prints a float exactly in hexadecimal. Two positions that differ in the last bit, or
        // 0 against -0, therefore give different strings, where rounded decimals could hide the
        // difference.
        std::snprintf(
            s, sizeof s,
            "modo %u texto %a %a matriz %a %a %a %a %a %a atual %a %a inicio %a %a erro %#x bytes %u",
            static_cast<unsigned>(a->gmode), a->text_pos.x, a->text_pos.y, a->text_matrix.a, a->text_matrix.b,
            a->text_matrix.c, a->text_matrix.d, a->text_matrix.x, a->text_matrix.y, a->cur_pos.x,
            a->cur_pos.y, a->str_pos.x, a->str_pos.y, static_cast<unsigned>(erro),
            static_cast<unsigned>(HPDF_Stream_Size(a->stream)));
        return s;
    }
    std::string arquivo()
    {
        // The save has to come first, since the size and the bytes are those of the stream it
        // fills. n goes in as the room in the buffer and comes back as the count read.
        HPDF_SaveToStream(doc);
        std::string bytes(HPDF_GetStreamSize(doc), '\0');
        auto n = static_cast<HPDF_UINT32>(bytes.size());
        HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &n);
        return bytes;
    }

    Via via;
    HPDF_STATUS erro = HPDF_OK;
    HPDF_Doc doc = nullptr;
    HPDF_Page pagina = nullptr;
    HPDF_Page alvo = nullptr; // what the calls are given: the page, unless a step says otherwise
    HPDF_Font normal = nullptr;
    HPDF_Font negrito = nullptr;
};

// A step is run twice, once on the libharu page and once on the direct one. It must therefore take
// what it changes from the Pagina it is given and keep nothing between runs.
struct Passo {
    const char* nome;
    std::function<HPDF_STATUS(Pagina&)> fazer;
};

// Runs the steps on both ways side by side, comparing after each.
void comparar(const std::vector<Passo>& passos, bool gravar = true)
{
    Pagina haru(Via::libharu), direta(Via::direta);
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        // libharu's page goes first and its status is the expected value, so a step that fails in
        // the same way on both pages still passes. The checks are EXPECTs, so later steps run
        // after a mismatch.
        const HPDF_STATUS esperado = p.fazer(haru);
        EXPECT_EQ(p.fazer(direta), esperado);
        EXPECT_EQ(direta.estado(), haru.estado());
    }
    if (gravar) {
        EXPECT_EQ(direta.arquivo(), haru.arquivo());
    }
}

Passo texto(const char* nome, float x, float y, std::string t)
{
    // Captures by copy, because the step is stored in a vector and called after these parameters
    // are gone.
    return {nome, [=](Pagina& p) { return p.texto(x, y, t); }};
}

Passo segmento(const char* nome, float x1, float y1, float x2, float y2)
{
    return {nome, [=](Pagina& p) { return p.segmento(x1, y1, x2, y2); }};
}

Passo libharu(const char* nome, std::function<HPDF_STATUS(Pagina&)> f)
{
    return {nome, std::move(f)};
}

} // namespace

TEST(ConteudoPagina, TextsAndLinesWriteWhatLibharuWritesAndLeaveItsState)
{
    // This is one running sequence, so the order matters. The open path is stroked before the text
    // object begins, the font is set before the first text, and the text object ends before the
    // segments start. Moving a step can turn the later ones into refused calls that agree without
    // writing anything.
    comparar({
        segmento("a first segment, from the page", 36, 743.89f, 140.656f, 743.89f),
        segmento("another one on the open path", 140.656f, 743.89f, 454.624f, 743.89f),
        libharu("rectangle after them",
                [](Pagina& p) { return HPDF_Page_Rectangle(p.pagina, 10, 10, 20, 5); }),
        libharu("stroke", [](Pagina& p) { return HPDF_Page_Stroke(p.pagina); }),
        libharu("text object", [](Pagina& p) { return HPDF_Page_BeginText(p.pagina); }),
        libharu("font", [](Pagina& p) { return HPDF_Page_SetFontAndSize(p.pagina, p.normal, 9); }),
        texto("first text: from the origin", 36, 727.89f, "Cliente:"),
        texto("accented bytes and parentheses", 150.775f, 724.09f, "Padr\xe3o (bar)"),
        texto("every escaped character", -12.5f, 0.000004f, "\\%#/<>[]{}~\x7f\x80\xff"),
        texto("beyond the page's limits", 40000, -40000, "fora"),
        texto("rounding at the fifth decimal", 0.999996f, 2.000004f, "x"),
        texto("a tiny move", 1e-7f, 3, "y"),
        texto("blanks only", 20, 20, "   "),
        texto("no width: the move alone", 30, 30, "\x01\x02"),
        texto("a control character inside", 31, 31, "a\x01"),
        texto("empty", 32, 32, ""),
        libharu("another face", [](Pagina& p) { return HPDF_Page_SetFontAndSize(p.pagina, p.negrito, 14); }),
        texto("a text longer than written here", 100.25f, 700.125f, std::string(600, 'W')),
        texto("and the next after it", 101, 690, "depois"),
        libharu("spacing", [](Pagina& p) { return HPDF_Page_SetCharSpace(p.pagina, 0.5f); }),
        texto("with character spacing", 80, 600, "a b"),
        libharu("word spacing", [](Pagina& p) { return HPDF_Page_SetWordSpace(p.pagina, 1.25f); }),
        texto("with both spacings", 81, 590, "a b\tc"),
        libharu("a turned text matrix",
                [](Pagina& p) { return HPDF_Page_SetTextMatrix(p.pagina, 0, 1, -1, 0, 200, 200); }),
        texto("turned", 210, 220, "girado"),
        libharu("straight again",
                [](Pagina& p) { return HPDF_Page_SetTextMatrix(p.pagina, 1, 0, 0, 1, 0, 0); }),
        texto("straight", 50, 50, "reto"),
        {"texts over several of the stream's blocks",
         [](Pagina& p) {
             HPDF_STATUS e = HPDF_OK;
             // Stops at the first error and returns it, so both pages report the same status for
             // the loop. x cycles through seven columns, from 36 to 457.8, while y falls from 800
             // to about 121.7.
             for (int i = 0; i < 400 && e == HPDF_OK; ++i)
                 e = p.texto(36 + static_cast<float>(i % 7) * 70.3f, 800 - static_cast<float>(i) * 1.7f,
                             "linha " + std::to_string(i * 1009));
             return e;
         }},
        libharu("end of text", [](Pagina& p) { return HPDF_Page_EndText(p.pagina); }),
        {"segments over several of the stream's blocks",
         [](Pagina& p) {
             HPDF_STATUS e = HPDF_OK;
             // The ordinate drops by 18 each time, from 719.09 to about -4662.91, so negative
             // coordinates are covered as well as the stream's growth.
             for (int i = 0; i < 300 && e == HPDF_OK; ++i)
                 e = p.segmento(139.24f, 719.09f - static_cast<float>(i) * 18, 456.04f,
                                719.09f - static_cast<float>(i) * 18);
             return e;
         }},
        libharu("stroke them", [](Pagina& p) { return HPDF_Page_Stroke(p.pagina); }),
        segmento("a segment after text", -1.5f, 0, 32767.5f, -0.000001f),
        libharu("stroke", [](Pagina& p) { return HPDF_Page_Stroke(p.pagina); }),
    });
}

TEST(ConteudoPagina, CallsOutOfPlaceFailAsLibharusDo)
{
    // Each case gets a fresh pair of pages, so an error in one can't reach the next. The "no page"
    // step only swaps alvo and returns HPDF_OK; the failures compared are those of the text and
    // segment after it.
    const std::vector<std::pair<const char*, std::vector<Passo>>> casos = {
        {"text outside a text object", {texto("text", 10, 10, "abc")}},
        {"text with no font set",
         {libharu("text object", [](Pagina& p) { return HPDF_Page_BeginText(p.pagina); }),
          texto("text", 10, 10, "abc")}},
        {"a segment inside a text object",
         {libharu("text object", [](Pagina& p) { return HPDF_Page_BeginText(p.pagina); }),
          segmento("segment", 0, 0, 5, 5)}},
        {"no page",
         {libharu("no page", [](Pagina& p) { return p.alvo = nullptr, HPDF_OK; }),
          texto("text", 10, 10, "abc"), segmento("segment", 0, 0, 5, 5)}},
        {"an image's dictionary for a page",
         {libharu("the image",
                  [](Pagina& p) {
                      // One RGB pixel at 8 bits per component takes three bytes. The image is a
                      // live libharu object that is not a page, so a check for null alone would
                      // let it through.
                      static const HPDF_BYTE pixel[3] = {0, 0, 0};
                      p.alvo = HPDF_LoadRawImageFromMem(p.doc, pixel, 1, 1, HPDF_CS_DEVICE_RGB, 8);
                      return HPDF_OK;
                  }),
          texto("text", 10, 10, "abc"), segmento("segment", 0, 0, 5, 5)}},
    };
    for (const auto& [nome, passos] : casos) {
        SCOPED_TRACE(nome);
        // false leaves out the comparison of saved files; status, first error and page state are
        // still compared after each step.
        comparar(passos, false);
    }
}

TEST(ConteudoPagina, NumbersAreWrittenAsLibharuWritesThem)
{
    const auto comparar_numero = [](float v) {
        char nosso[32], deles[32] = {};
        // The string is bounded by what numero returns, since nosso starts uninitialised and no
        // terminator is counted on.
        const std::string n(nosso, conteudo::numero(nosso, v));
        HPDF_FToA(deles, v, deles + sizeof deles - 1);
        // Reports the float in hexadecimal, so the exact value can be tried again. The result is
        // also returned, which lets the long sweeps below count failures and stop early.
        if (n != deles)
            ADD_FAILURE() << std::hexfloat << v << ": " << n << " against " << deles;
        return n == deles;
    };
    // Page coordinates and sizes, the rounding at the sixth decimal and the
    // fractions that round up, the range's limits and beyond.
    for (const float v :
         {0.0f,      -0.0f,      1.0f,       -1.0f,     0.5f,       743.89f,   559.28003f,   0.000004f,
          0.000005f, 0.0000049f, -0.000001f, 0.999995f, 0.9999951f, 9.999995f, 32766.99999f, 32767.0f,
          32767.5f,  -32767.5f,  1e9f,       -1e9f,     1e-30f,     1e-45f})
        comparar_numero(v);
    // Every float near the sixth-decimal boundaries of small values, and
    // a spread over the whole range of finite floats.
    int falhas = 0;
    for (int k = 0; k < 2000000 && falhas < 5; ++k) {
        // Puts v halfway between two neighbours at five decimals: k = 3 gives 0.00003 + 0.000005 =
        // 0.000035, and k = 4 reaches the same place from above. The next line also tries the
        // float just nearer zero, on the other side of the rounding.
        const float v = static_cast<float>(k) / 100000.0f + (k % 2 ? 0.000005f : -0.000005f);
        falhas += !comparar_numero(v) + !comparar_numero(std::nextafter(v, 0.0f)) + !comparar_numero(-v);
    }
    // Near the top a float is too coarse for the small fractions: 32767 + 0.99999 becomes 32768,
    // and 32767 + 0.00001 stays 32767. The sweep thus also crosses the limit itself.
    for (int inteiro = 0; inteiro <= 32768 && falhas < 5; ++inteiro)
        for (const float fracao : {0.0f, 0.25f, 0.00001f, 0.99999f})
            falhas += !comparar_numero(static_cast<float>(inteiro) + fracao) +
                      !comparar_numero(-static_cast<float>(inteiro) - fracao);
    // Walks the bit patterns of the non-negative floats. 0x7f800000 is infinity, so the loop ends
    // before it, and the step of 997 gives about 2.1 million values, each tried with both signs.
    for (std::uint32_t bits = 0; bits < 0x7f800000u && falhas < 5; bits += 997) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        falhas += !comparar_numero(v) + !comparar_numero(-v);
    }
}
