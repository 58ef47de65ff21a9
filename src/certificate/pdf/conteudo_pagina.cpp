#include "certificate/pdf/conteudo_pagina.h"

#include <hpdf_utils.h>

#include <cmath>
#include <cstring>

namespace qpc::pdf::conteudo {

namespace {

// Texts up to this many bytes are written here (escaped, four bytes each at
// most); longer ones, rare in a certificate, go through libharu.
constexpr std::size_t maior_texto = 240;

// Two numbers and an operator, as libharu writes a position: "x y op\n".
char* posicao(char* s, HPDF_REAL x, HPDF_REAL y, const char* operador)
{
    s = numero(s, x);
    *s++ = ' ';
    s = numero(s, y);
    *s++ = ' ';
    while (*operador)
        *s++ = *operador++;
    *s++ = '\012';
    return s;
}

// "00" to "99", for writing numbers two digits at a time.
constexpr char pares[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                         "8081828384858687888990919293949596979899";

bool finitos(HPDF_REAL a, HPDF_REAL b)
{
    return std::isfinite(a) && std::isfinite(b);
}

HPDF_PageAttr atributos(HPDF_Page pagina)
{
    return static_cast<HPDF_PageAttr>(pagina->attr);
}

// As HPDF_Stream_Write; bytes that fit in the memory stream's current
// block are copied there at once, as libharu would copy them byte by byte.
HPDF_STATUS escrever(HPDF_Stream s, const char* bytes, std::size_t n)
{
    if (s->type == HPDF_STREAM_MEMORY && s->error->error_no == HPDF_OK) {
        const auto a = static_cast<HPDF_MemStreamAttr>(s->attr);
        if (a->w_ptr && a->w_pos <= a->buf_siz && a->buf_siz - a->w_pos >= n) {
            std::memcpy(a->w_ptr, bytes, n);
            a->w_ptr += n;
            a->w_pos += static_cast<HPDF_UINT>(n);
            s->size += static_cast<HPDF_UINT>(n);
            return HPDF_OK;
        }
    }
    return HPDF_Stream_Write(s, reinterpret_cast<const HPDF_BYTE*>(bytes), static_cast<HPDF_UINT>(n));
}

} // namespace

char* numero(char* s, HPDF_REAL valor)
{
    // libharu's own steps and types, to the same digits: the range clamped,
    // the parts rounded at the sixth decimal, five decimals kept (a fraction
    // that rounds up to a whole one shows as none, as there).
    if (valor > HPDF_LIMIT_MAX_REAL)
        valor = HPDF_LIMIT_MAX_REAL;
    else if (valor < HPDF_LIMIT_MIN_REAL)
        valor = HPDF_LIMIT_MIN_REAL;
    if (valor < 0) {
        *s++ = '-';
        valor = -valor;
    }
    const auto inteiro = static_cast<HPDF_INT32>(valor + 0.000005);
    auto fracao = static_cast<HPDF_INT32>(static_cast<HPDF_REAL>(valor - inteiro + 0.000005) * 100000);

    // The whole part (0 to 32767), two digits at a time.
    if (inteiro < 10) {
        *s++ = static_cast<char>('0' + inteiro);
    } else {
        char* fim = s + (inteiro < 100 ? 2 : inteiro < 1000 ? 3 : inteiro < 10000 ? 4 : 5);
        char* p = fim;
        for (HPDF_INT32 v = inteiro; v > 0;) {
            if (v >= 10) {
                p -= 2;
                std::memcpy(p, pares + 2 * (v % 100), 2);
                v /= 100;
            } else {
                *--p = static_cast<char>('0' + v);
                v = 0;
            }
        }
        s = fim;
    }
    // libharu keeps the five lowest digits of the fraction, whatever it is.
    char digitos[5];
    if (fracao >= 0) {
        fracao %= 100000;
        if (fracao == 0)
            return s;
        digitos[0] = static_cast<char>('0' + fracao / 10000);
        std::memcpy(digitos + 1, pares + 2 * (fracao / 100 % 100), 2);
        std::memcpy(digitos + 3, pares + 2 * (fracao % 100), 2);
    } else {
        for (int i = 4; i >= 0; --i) {
            digitos[i] = static_cast<char>(static_cast<char>(fracao % 10) + '0');
            fracao /= 10;
        }
    }
    int casas = 5;
    while (casas > 0 && digitos[casas - 1] == '0')
        --casas;
    if (casas > 0) {
        *s++ = '.';
        std::memcpy(s, digitos, static_cast<std::size_t>(casas));
        s += casas;
    }
    return s;
}

HPDF_STATUS texto(HPDF_Page pagina, HPDF_REAL x, HPDF_REAL y, const char* texto, std::size_t tamanho)
{
    if (!HPDF_Page_Validate(pagina) || tamanho > maior_texto || !finitos(x, y) ||
        pagina->error->error_no != HPDF_OK)
        return HPDF_Page_TextOut(pagina, x, y, texto);
    const HPDF_PageAttr attr = atributos(pagina);
    HPDF_TransMatrix& m = attr->text_matrix;
    const HPDF_Font fonte = attr->gstate->font;
    if (attr->gmode != HPDF_GMODE_TEXT_OBJECT || !fonte || m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1)
        return HPDF_Page_TextOut(pagina, x, y, texto);
    // A base-14 font measures its bytes with its table of widths, as here.
    const auto* atributos_fonte = static_cast<HPDF_FontAttr>(fonte->attr);
    if (atributos_fonte->type != HPDF_FONT_TYPE1 || !atributos_fonte->widths)
        return HPDF_Page_TextOut(pagina, x, y, texto);

    // The move from the line's start; with this matrix libharu's conversion
    // from page to text space is these two differences.
    const HPDF_REAL dx = x - m.x;
    const HPDF_REAL dy = y - m.y;

    char bytes[4 * maior_texto + 64];
    char* s = posicao(bytes, dx, dy, "Td");
    char* const depois_do_movimento = s;
    // The text escaped and measured in one pass, as libharu measures it.
    HPDF_UINT soma = 0;
    HPDF_UINT brancos = 0;
    *s++ = '(';
    for (std::size_t i = 0; i < tamanho; ++i) {
        const auto c = static_cast<HPDF_BYTE>(texto[i]);
        if (c == 0)
            return HPDF_Page_TextOut(pagina, x, y, texto);
        soma += static_cast<HPDF_UINT>(atributos_fonte->widths[c]);
        if (HPDF_IS_WHITE_SPACE(c))
            ++brancos;
        if (HPDF_NEEDS_ESCAPE(c)) {
            *s++ = '\\';
            *s++ = static_cast<char>('0' + (c >> 6));
            *s++ = static_cast<char>('0' + ((c & 0x38) >> 3));
            *s++ = static_cast<char>('0' + (c & 0x07));
        } else {
            *s++ = static_cast<char>(c);
        }
    }
    std::memcpy(s, ") Tj\012", 5);
    s += 5;
    const HPDF_GState g = attr->gstate;
    HPDF_REAL largura = 0;
    if (tamanho > 0) {
        largura += g->word_space * brancos;
        largura += soma * g->font_size / 1000;
        largura += g->char_space * static_cast<HPDF_UINT>(tamanho);
    }
    // A text of no width shows nothing: libharu then writes the move alone.
    if (largura == 0)
        s = depois_do_movimento;
    if (escrever(attr->stream, bytes, static_cast<std::size_t>(s - bytes)) != HPDF_OK)
        return HPDF_CheckError(pagina->error);

    // The state libharu's move and show leave, in its own terms.
    m.x += dx * m.a + dy * m.c;
    m.y += dy * m.d + dx * m.b;
    attr->text_pos.x = m.x;
    attr->text_pos.y = m.y;
    if (largura != 0) {
        if (attr->gstate->writing_mode == HPDF_WMODE_HORIZONTAL) {
            attr->text_pos.x += largura * m.a;
            attr->text_pos.y += largura * m.b;
        } else {
            attr->text_pos.x -= largura * m.b;
            attr->text_pos.y -= largura * m.a;
        }
    }
    return HPDF_OK;
}

HPDF_STATUS segmento(HPDF_Page pagina, HPDF_REAL x1, HPDF_REAL y1, HPDF_REAL x2, HPDF_REAL y2)
{
    if (!HPDF_Page_Validate(pagina) || !finitos(x1, y1) || !finitos(x2, y2) ||
        !(atributos(pagina)->gmode & (HPDF_GMODE_PAGE_DESCRIPTION | HPDF_GMODE_PATH_OBJECT))) {
        const HPDF_STATUS e = HPDF_Page_MoveTo(pagina, x1, y1);
        return e != HPDF_OK ? e : HPDF_Page_LineTo(pagina, x2, y2);
    }
    const HPDF_PageAttr attr = atributos(pagina);
    char bytes[64];
    char* s = posicao(bytes, x1, y1, "m");
    s = posicao(s, x2, y2, "l");
    if (escrever(attr->stream, bytes, static_cast<std::size_t>(s - bytes)) != HPDF_OK)
        return HPDF_CheckError(pagina->error);
    attr->str_pos.x = x1;
    attr->str_pos.y = y1;
    attr->cur_pos.x = x2;
    attr->cur_pos.y = y2;
    attr->gmode = HPDF_GMODE_PATH_OBJECT;
    return HPDF_OK;
}

} // namespace qpc::pdf::conteudo
