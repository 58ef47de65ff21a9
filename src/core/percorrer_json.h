#pragma once

// One pass over JSON text, calling a handler with the events of the JSON
// library's SAX interface (null, boolean, number_integer, number_unsigned,
// number_float, string, key, start_object, end_object, start_array,
// end_array), in the same order and with the same values, and accepting
// exactly the texts that library accepts (RFC 8259, strict UTF-8, an
// optional UTF-8 BOM, nothing after the value but white space, or a NUL
// byte and anything at all, as the library reads it). It exists because the
// library's lexer copies every byte it reads, white space included: a
// calibration file is mostly indentation. Containers are walked without
// recursion; the handler bounds the depth by refusing a start event.
//
// Integers of up to 18 digits are converted here; any other number is
// handed to the library, so floats, overflows and their errors come out as
// it makes them.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace qpc {

namespace detalhe_json {

inline bool branco(unsigned char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

inline int hexa(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline void acrescentar_utf8(std::string& s, uint32_t cp)
{
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A handler that may take a string as a view of the text (it has
// quer_vista() and string_vista(std::string_view)) is asked before each
// string value.
template <typename T, typename = void> struct aceita_vista : std::false_type {
};
template <typename T>
struct aceita_vista<T, std::void_t<decltype(std::declval<T&>().string_vista(std::string_view()))>>
    : std::true_type {
};

class Percurso {
public:
    Percurso(const char* inicio, const char* fim)
        : p_(reinterpret_cast<const unsigned char*>(inicio)),
          fim_(reinterpret_cast<const unsigned char*>(fim))
    {
    }

    template <typename Tratador> bool percorrer(Tratador& t)
    {
        // A BOM is skipped; a first byte 0xEF that does not start one is an error.
        if (p_ != fim_ && *p_ == 0xEF) {
            if (fim_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF)
                return false;
            p_ += 3;
        }
        // Open containers: true for an object.
        std::vector<bool> pilha;
        for (;;) {
            // A value is expected here.
            pular_branco();
            if (p_ == fim_)
                return false;
            const unsigned char c = *p_;
            if (c == '{' || c == '[') {
                ++p_;
                const bool objeto = c == '{';
                if (!(objeto ? t.start_object(static_cast<std::size_t>(-1))
                             : t.start_array(static_cast<std::size_t>(-1))))
                    return false;
                pular_branco();
                if (p_ != fim_ && *p_ == (objeto ? '}' : ']')) {
                    ++p_;
                    if (!(objeto ? t.end_object() : t.end_array()))
                        return false;
                } else {
                    pilha.push_back(objeto);
                    if (objeto && !chave(t))
                        return false;
                    continue;
                }
            } else if (!escalar(t)) {
                return false;
            }
            // After a value: a comma, or the end of containers.
            for (;;) {
                pular_branco();
                // The library takes a NUL byte where a token may start for
                // the end of the text: what follows it is never read.
                if (pilha.empty())
                    return p_ == fim_ || *p_ == 0;
                if (p_ == fim_)
                    return false;
                const bool objeto = pilha.back();
                if (*p_ == ',') {
                    ++p_;
                    if (objeto && !chave(t))
                        return false;
                    break;
                }
                if (*p_ != (objeto ? '}' : ']'))
                    return false;
                ++p_;
                pilha.pop_back();
                if (!(objeto ? t.end_object() : t.end_array()))
                    return false;
            }
        }
    }

    const char* posicao() const { return reinterpret_cast<const char*>(p_); }

private:
    void pular_branco()
    {
        while (p_ != fim_ && branco(*p_))
            ++p_;
    }

    // A member's name and its colon.
    template <typename Tratador> bool chave(Tratador& t)
    {
        pular_branco();
        if (p_ == fim_ || *p_ != '"' || !texto())
            return false;
        if (!t.key(texto_))
            return false;
        pular_branco();
        if (p_ == fim_ || *p_ != ':')
            return false;
        ++p_;
        return true;
    }

    bool literal(const char* palavra)
    {
        for (; *palavra; ++palavra, ++p_)
            if (p_ == fim_ || *p_ != static_cast<unsigned char>(*palavra))
                return false;
        return true;
    }

    template <typename Tratador> bool escalar(Tratador& t)
    {
        switch (*p_) {
        case '"':
            if constexpr (aceita_vista<Tratador>::value)
                if (t.quer_vista())
                    return texto_com_vista(t);
            return texto() && t.string(texto_);
        case 't':
            return literal("true") && t.boolean(true);
        case 'f':
            return literal("false") && t.boolean(false);
        case 'n':
            return literal("null") && t.null();
        default:
            return numero(t);
        }
    }

    template <typename Tratador> bool numero(Tratador& t)
    {
        const unsigned char* inicio = p_;
        const bool negativo = *p_ == '-';
        if (negativo)
            ++p_;
        if (p_ == fim_ || *p_ < '0' || *p_ > '9')
            return false;
        if (*p_ == '0')
            ++p_;
        else
            while (p_ != fim_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        const long digitos = static_cast<long>(p_ - inicio) - (negativo ? 1 : 0);
        bool inteiro = true;
        if (p_ != fim_ && *p_ == '.') {
            inteiro = false;
            ++p_;
            if (p_ == fim_ || *p_ < '0' || *p_ > '9')
                return false;
            while (p_ != fim_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        }
        if (p_ != fim_ && (*p_ == 'e' || *p_ == 'E')) {
            inteiro = false;
            ++p_;
            if (p_ != fim_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == fim_ || *p_ < '0' || *p_ > '9')
                return false;
            while (p_ != fim_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        }
        if (inteiro && digitos <= 18) {
            int64_t v = 0;
            for (const unsigned char* d = inicio + (negativo ? 1 : 0); d != p_; ++d)
                v = v * 10 + (*d - '0');
            if (negativo)
                return t.number_integer(-v);
            return t.number_unsigned(static_cast<uint64_t>(v));
        }
        // The library's own conversion, limits and errors for the rest.
        const nlohmann::json n = nlohmann::json::parse(inicio, p_, nullptr, false);
        if (n.is_number_unsigned())
            return t.number_unsigned(n.get<uint64_t>());
        if (n.is_number_integer())
            return t.number_integer(n.get<int64_t>());
        if (n.is_number_float()) {
            std::string token(reinterpret_cast<const char*>(inicio), static_cast<std::size_t>(p_ - inicio));
            return t.number_float(n.get<double>(), token);
        }
        return false;
    }

    bool hexa4(uint32_t& cp)
    {
        if (fim_ - p_ < 4)
            return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexa(*p_++);
            if (h < 0)
                return false;
            cp = (cp << 4) | static_cast<uint32_t>(h);
        }
        return true;
    }

    // Byte in [a, b] at the cursor, consumed.
    bool faixa(unsigned char a, unsigned char b)
    {
        if (p_ == fim_ || *p_ < a || *p_ > b)
            return false;
        ++p_;
        return true;
    }

    // Skips whole blocks of bytes while none of them ends a run of plain
    // text (a control character, a byte of a multi-byte sequence, '"' or
    // '\\'): a long string, such as a logo's base64, is mostly such runs.
    void pular_simples()
    {
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i aspas = _mm_set1_epi8('"'), barra = _mm_set1_epi8('\\'), espaco = _mm_set1_epi8(0x20);
        while (fim_ - p_ >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            // Compared as signed bytes, 0x80 and above are below 0x20 too.
            const __m128i fim = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, aspas), _mm_cmpeq_epi8(v, barra)),
                                             _mm_cmpgt_epi8(espaco, v));
            if (_mm_movemask_epi8(fim) != 0)
                break;
            p_ += 16;
        }
#else
        constexpr std::uint64_t uns = 0x0101010101010101ULL, altos = 0x8080808080808080ULL;
        const auto algum_zero = [](std::uint64_t v) { return (v - uns) & ~v & altos; };
        while (fim_ - p_ >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p_, 8);
            // Below 0x20 is bits 5 and 6 clear; 0x80 and above, bit 7 set.
            if ((v & altos) | algum_zero(v & (0x60 * uns)) | algum_zero(v ^ ('"' * uns)) |
                algum_zero(v ^ ('\\' * uns)))
                break;
            p_ += 8;
        }
#endif
    }

    // A string the handler may take as the bytes between its quotes, when
    // it has nothing to decode (no escape; its UTF-8 checked as ever).
    template <typename Tratador> bool texto_com_vista(Tratador& t)
    {
        std::string_view vista;
        if (texto_simples(vista))
            return t.string_vista(vista);
        return texto() && t.string(texto_);
    }

    // The string at the cursor when it has no escape: its bytes, their
    // UTF-8 checked, the cursor after its closing quote. Otherwise false
    // and the cursor where it was.
    bool texto_simples(std::string_view& vista)
    {
        const unsigned char* inicio = p_++;
        for (;;) {
            pular_simples();
            while (p_ != fim_ && *p_ >= 0x20 && *p_ < 0x80 && *p_ != '"' && *p_ != '\\')
                ++p_;
            if (p_ != fim_ && *p_ >= 0x80) {
                if (sequencia_utf8())
                    continue;
            } else if (p_ != fim_ && *p_ == '"') {
                vista = std::string_view(reinterpret_cast<const char*>(inicio + 1),
                                         static_cast<std::size_t>(p_ - inicio - 1));
                ++p_;
                return true;
            }
            p_ = inicio;
            return false;
        }
    }

    // A multi-byte UTF-8 sequence at the cursor, checked as RFC 3629 draws
    // it and consumed.
    bool sequencia_utf8()
    {
        const unsigned char c = *p_++;
        if (c >= 0xC2 && c <= 0xDF)
            return faixa(0x80, 0xBF);
        if (c == 0xE0)
            return faixa(0xA0, 0xBF) && faixa(0x80, 0xBF);
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return faixa(0x80, 0xBF) && faixa(0x80, 0xBF);
        if (c == 0xED)
            return faixa(0x80, 0x9F) && faixa(0x80, 0xBF);
        if (c == 0xF0)
            return faixa(0x90, 0xBF) && faixa(0x80, 0xBF) && faixa(0x80, 0xBF);
        if (c >= 0xF1 && c <= 0xF3)
            return faixa(0x80, 0xBF) && faixa(0x80, 0xBF) && faixa(0x80, 0xBF);
        if (c == 0xF4)
            return faixa(0x80, 0x8F) && faixa(0x80, 0xBF) && faixa(0x80, 0xBF);
        return false;
    }

    // A string, its opening quote at the cursor, decoded into `texto_`.
    bool texto()
    {
        ++p_;
        texto_.clear();
        for (;;) {
            const unsigned char* trecho = p_;
            pular_simples();
            while (p_ != fim_ && *p_ >= 0x20 && *p_ < 0x80 && *p_ != '"' && *p_ != '\\')
                ++p_;
            texto_.append(reinterpret_cast<const char*>(trecho), static_cast<std::size_t>(p_ - trecho));
            if (p_ == fim_)
                return false;
            const unsigned char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++p_;
                if (p_ == fim_)
                    return false;
                const unsigned char e = *p_++;
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    texto_ += static_cast<char>(e);
                    break;
                case 'b':
                    texto_ += '\b';
                    break;
                case 'f':
                    texto_ += '\f';
                    break;
                case 'n':
                    texto_ += '\n';
                    break;
                case 'r':
                    texto_ += '\r';
                    break;
                case 't':
                    texto_ += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hexa4(cp))
                        return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF)
                        return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t baixo = 0;
                        if (fim_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                            return false;
                        p_ += 2;
                        if (!hexa4(baixo) || baixo < 0xDC00 || baixo > 0xDFFF)
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
                    }
                    acrescentar_utf8(texto_, cp);
                    break;
                }
                default:
                    return false;
                }
                continue;
            }
            const unsigned char* sequencia = p_;
            if (!sequencia_utf8())
                return false;
            texto_.append(reinterpret_cast<const char*>(sequencia), static_cast<std::size_t>(p_ - sequencia));
        }
    }

    const unsigned char* p_;
    const unsigned char* fim_;
    std::string texto_; // the last string or name read; its storage is reused
};

} // namespace detalhe_json

// True when [inicio, fim) is one JSON text and the handler accepted every
// event; false at the first error or refusal.
template <typename Tratador> bool percorrer_json(const char* inicio, const char* fim, Tratador& tratador)
{
    return detalhe_json::Percurso(inicio, fim).percorrer(tratador);
}

// The same; `parada` is then where the text read ends: `fim`, or a NUL
// byte after the value, from which nothing was read.
template <typename Tratador>
bool percorrer_json(const char* inicio, const char* fim, Tratador& tratador, const char*& parada)
{
    detalhe_json::Percurso percurso(inicio, fim);
    const bool aceito = percurso.percorrer(tratador);
    parada = percurso.posicao();
    return aceito;
}

} // namespace qpc
