#include "certificate/pdf/png.h"

#include "certificate/pdf/reamostragem.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qpc::pdf {

namespace {

constexpr int TAMANHO_ASSINATURA = 8;

struct Leitura {
    explicit Leitura(const QByteArray& b) : bytes(b) {}
    const QByteArray& bytes;
    size_t posicao = 0;
    std::string erro;
    bool aviso = false;
};

void ler_bytes(png_structp png, png_bytep destino, png_size_t n)
{
    auto* l = static_cast<Leitura*>(png_get_io_ptr(png));
    if (l->posicao + n > static_cast<size_t>(l->bytes.size()))
        png_error(png, "dados da imagem incompletos");
    std::memcpy(destino, l->bytes.constData() + l->posicao, n);
    l->posicao += n;
}

void registrar_erro(png_structp png, png_const_charp texto)
{
    static_cast<Leitura*>(png_get_error_ptr(png))->erro = texto;
    png_longjmp(png, 1);
}

void registrar_aviso(png_structp png, png_const_charp)
{
    static_cast<Leitura*>(png_get_error_ptr(png))->aviso = true;
}

void escrever_bytes(png_structp png, png_bytep dados, png_size_t n)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(n));
}

void nada(png_structp) {}

[[noreturn]] void falhar(const std::string& motivo)
{
    throw std::runtime_error(motivo);
}

struct Decodificada {
    png_uint_32 largura = 0, altura = 0;
    int tipo_cor = 0;
    int canais = 0;
    std::vector<png_byte> pixels; // rows of 8-bit samples, only when re-encoding
    bool segura = false;          // the original bytes may go to libharu as they are
};

// Decodes the whole image. Only an image that needs re-encoding is kept in
// memory; the others are read row by row into one buffer.
Decodificada decodificar(const QByteArray& bytes, bool recodificar)
{
    Leitura leitura(bytes);
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &leitura, registrar_erro, registrar_aviso);
    if (!png)
        falhar("memória insuficiente");
    png_infop info = png_create_info_struct(png);
    // Everything that owns memory is made before the jump point, which
    // skips no destructor then.
    Decodificada d;
    std::vector<png_bytep> linhas;
    std::vector<png_byte> linha;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        falhar(leitura.erro.empty() ? "imagem PNG inválida" : leitura.erro);
    }
    if (!info)
        png_error(png, "memória insuficiente");
    png_set_read_fn(png, &leitura, ler_bytes);
    png_read_info(png, info);
    int bits = 0, entrelacamento = 0;
    png_get_IHDR(png, info, &d.largura, &d.altura, &bits, &d.tipo_cor, &entrelacamento, nullptr, nullptr);
    d.segura = !recodificar && bits == 8 && entrelacamento == PNG_INTERLACE_NONE && !leitura.aviso;
    if (!d.segura) {
        png_set_expand(png);
        png_set_scale_16(png);
    }
    const int passos = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t por_linha = png_get_rowbytes(png, info);
    d.tipo_cor = png_get_color_type(png, info);
    d.canais = png_get_channels(png, info);
    if (d.segura) {
        linha.resize(por_linha);
        for (int p = 0; p < passos; ++p)
            for (png_uint_32 y = 0; y < d.altura; ++y)
                png_read_row(png, linha.data(), nullptr);
    } else {
        d.pixels.resize(por_linha * d.altura);
        linhas.resize(d.altura);
        for (png_uint_32 y = 0; y < d.altura; ++y)
            linhas[y] = d.pixels.data() + y * por_linha;
        png_read_image(png, linhas.data());
    }
    png_read_end(png, nullptr);
    // A complaint on the way (a bad checksum in a side chunk, say) is an
    // error to libharu: such a file is written again clean.
    if (leitura.aviso && d.segura) {
        png_destroy_read_struct(&png, &info, nullptr);
        return decodificar(bytes, true);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return d;
}

QByteArray codificar(const Decodificada& d)
{
    QByteArray saida;
    Leitura erros(saida);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &erros, registrar_erro, registrar_aviso);
    if (!png)
        falhar("memória insuficiente");
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        falhar(erros.erro.empty() ? "falha ao preparar a imagem" : erros.erro);
    }
    if (!info)
        png_error(png, "memória insuficiente");
    png_set_write_fn(png, &saida, escrever_bytes, nada);
    png_set_IHDR(png, info, d.largura, d.altura, 8, d.tipo_cor, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t por_linha = static_cast<size_t>(d.largura) * static_cast<size_t>(d.canais);
    for (png_uint_32 y = 0; y < d.altura; ++y)
        png_write_row(png, d.pixels.data() + y * por_linha);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return saida;
}

} // namespace

CabecalhoPng ler_cabecalho_png(const QByteArray& bytes)
{
    // Signature, then the IHDR chunk: length, type, width, height, depth,
    // colour type, compression, filter, interlace.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (bytes.size() < 33 || png_sig_cmp(b, 0, TAMANHO_ASSINATURA) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0)
        falhar("não é uma imagem PNG");
    auto numero = [b](int i) {
        return (static_cast<unsigned long>(b[i]) << 24) | (static_cast<unsigned long>(b[i + 1]) << 16) |
               (static_cast<unsigned long>(b[i + 2]) << 8) | b[i + 3];
    };
    const unsigned long largura = numero(16), altura = numero(20);
    if (largura == 0 || altura == 0 || largura > 0x7fffffffUL || altura > 0x7fffffffUL)
        falhar("tamanho de imagem PNG inválido");
    CabecalhoPng c;
    c.largura = static_cast<int>(largura);
    c.altura = static_cast<int>(altura);
    c.bits = b[24];
    c.entrelacada = b[28] != 0;
    return c;
}

QByteArray png_para_hpdf(const QByteArray& bytes)
{
    ler_cabecalho_png(bytes);
    const Decodificada d = decodificar(bytes, false);
    return d.segura ? bytes : codificar(d);
}

QByteArray reduzir_png(const QByteArray& bytes, int largura, int altura)
{
    ler_cabecalho_png(bytes);
    Decodificada d = decodificar(bytes, true);
    Pixels origem;
    origem.largura = static_cast<int>(d.largura);
    origem.altura = static_cast<int>(d.altura);
    origem.canais = d.canais;
    origem.dados = std::move(d.pixels);
    Pixels menor = reamostrar(origem, largura, altura);
    origem = {};
    d.largura = static_cast<png_uint_32>(menor.largura);
    d.altura = static_cast<png_uint_32>(menor.altura);
    d.pixels = std::move(menor.dados);
    return codificar(d);
}

} // namespace qpc::pdf
