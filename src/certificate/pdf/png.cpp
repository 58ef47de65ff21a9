/*
 * Turns PNG bytes into pixels or into compressed planes for a PDF page, and pixels back into PNG
 * bytes, through libpng. The public decoding paths check the header first and then go through
 * decodificar_amostras; encoding goes through codificar, whose output dados_idat strips down to
 * the bare zlib stream. The callbacks of one libpng run share a Leitura, which holds the read
 * position, the error text and the warning flag. libpng reports errors by a long jump, so the two
 * functions that drive it catch the jump, free the libpng structs and then throw
 * std::runtime_error.
 */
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

// libpng holds a pointer to this as its error pointer and, when reading, as its data source too.
// The bytes are referred to, not copied, so they must outlive the run.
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
    // A file that ends early has to stop in png_error, which does not return, so the copy below is
    // not reached with too few bytes left.
    if (l->posicao + n > static_cast<size_t>(l->bytes.size()))
        png_error(png, "dados da imagem incompletos");
    std::memcpy(destino, l->bytes.constData() + l->posicao, n);
    l->posicao += n;
}

// The text is stored before the jump because the setjmp branch builds the exception from it.
// libpng requires that an error handler does not return.
void registrar_erro(png_structp png, png_const_charp texto)
{
    static_cast<Leitura*>(png_get_error_ptr(png))->erro = texto;
    png_longjmp(png, 1);
}

// libpng carries on after a warning. The flag is what makes decodificar_amostras turn down a file
// when `como_antes` is set.
void registrar_aviso(png_structp png, png_const_charp)
{
    static_cast<Leitura*>(png_get_error_ptr(png))->aviso = true;
}

void escrever_bytes(png_structp png, png_bytep dados, png_size_t n)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(n));
}

// Passed as the flush callback: given a null one, libpng falls back to its own, which takes the
// data pointer for a FILE.
void nada(png_structp) {}

[[noreturn]] void falhar(const std::string& motivo)
{
    throw std::runtime_error(motivo);
}

// Writes into memory, 8 bits a sample and not interlaced. `d.canais` must be 1 to 4, as it picks
// the colour type, and `d.dados` must hold largura * altura * canais samples, as the rows are read
// straight from it.
QByteArray codificar(const Pixels& d)
{
    QByteArray saida;
    Leitura erros(saida);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &erros, registrar_erro, registrar_aviso);
    if (!png)
        falhar("memória insuficiente");
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and 1 when registrar_erro jumps back. It must be set before
    // any call that can end in png_error, so the null check of `info` comes after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        falhar(erros.erro.empty() ? "falha ao preparar a imagem" : erros.erro);
    }
    if (!info)
        png_error(png, "memória insuficiente");
    png_set_write_fn(png, &saida, escrever_bytes, nada);
    const int tipos[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                         PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, static_cast<png_uint_32>(d.largura), static_cast<png_uint_32>(d.altura), 8,
                 tipos[d.canais - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t por_linha = static_cast<size_t>(d.largura) * static_cast<size_t>(d.canais);
    for (int y = 0; y < d.altura; ++y)
        png_write_row(png, const_cast<png_bytep>(d.dados.data()) + static_cast<size_t>(y) * por_linha);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return saida;
}

// The zlib stream of a PNG: its IDAT chunks' data, in order.
QByteArray dados_idat(const QByteArray& png)
{
    QByteArray dados;
    qsizetype i = TAMANHO_ASSINATURA;
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. From offset 8,
    // an IHDR with 13 bytes of data moves `i` to 8 + 12 + 13 = 33, where the next chunk starts.
    while (i + 12 <= png.size()) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.constData() + i);
        const qsizetype n = static_cast<qsizetype>((static_cast<unsigned long>(b[0]) << 24) |
                                                   (static_cast<unsigned long>(b[1]) << 16) |
                                                   (static_cast<unsigned long>(b[2]) << 8) | b[3]);
        // The stream may be spread over several IDAT chunks, so their data is joined without the
        // lengths and checksums between.
        if (std::memcmp(b + 4, "IDAT", 4) == 0)
            dados.append(png.constData() + i + 8, n);
        i += 12 + n;
    }
    return dados;
}

// One plane (`cores` samples of each pixel, from its `inicio`-th) as the
// zlib stream of its PNG rows.
QByteArray comprimir_plano(const Pixels& p, int inicio, int cores)
{
    // The plane is then the whole pixel, with `inicio` 0, and no copy is needed.
    if (cores == p.canais)
        return dados_idat(codificar(p));
    Pixels plano;
    plano.largura = p.largura;
    plano.altura = p.altura;
    plano.canais = cores;
    const size_t n = static_cast<size_t>(p.largura) * static_cast<size_t>(p.altura);
    plano.dados.resize(n * static_cast<size_t>(cores));
    // Stepping a whole pixel at a time keeps `origem` on the same channel: for the alpha of RGBA,
    // `inicio` 3 and `cores` 1 take samples 3, 7, 11 and so on.
    const std::uint8_t* origem = p.dados.data() + inicio;
    std::uint8_t* destino = plano.dados.data();
    for (size_t i = 0; i < n; ++i, origem += p.canais)
        for (int c = 0; c < cores; ++c)
            *destino++ = origem[c];
    return dados_idat(codificar(plano));
}

// Reads the whole image into `d` as 8-bit samples: as libharu read such a
// file itself when `como_antes` (false when the file is not one it read
// so), otherwise expanded. With `separar` the alpha goes apart; without
// it every channel stays in `d.cor`, `canais` to a pixel.
bool decodificar_amostras(const QByteArray& bytes, bool como_antes, bool separar, ImagemPdf& d, int& canais)
{
    Leitura leitura(bytes);
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &leitura, registrar_erro, registrar_aviso);
    if (!png)
        falhar("memória insuficiente");
    png_infop info = png_create_info_struct(png);
    // Both buffers are declared before setjmp, so they are still alive when an error jumps back
    // and are released as the exception leaves.
    std::vector<png_byte> pixels;
    std::vector<png_bytep> linhas;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        falhar(leitura.erro.empty() ? "imagem PNG inválida" : leitura.erro);
    }
    if (!info)
        png_error(png, "memória insuficiente");
    png_set_read_fn(png, &leitura, ler_bytes);
    png_read_info(png, info);
    png_uint_32 largura = 0, altura = 0;
    int bits = 0, tipo_cor = 0, entrelacamento = 0;
    png_get_IHDR(png, info, &largura, &altura, &bits, &tipo_cor, &entrelacamento, nullptr, nullptr);
    // Tested before `d` is touched. The flag covers warnings from the chunks ahead of the image
    // data, which png_read_info has just read.
    if (como_antes && (bits != 8 || entrelacamento != PNG_INTERLACE_NONE || leitura.aviso)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (como_antes) {
        const bool transparente = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        if (tipo_cor == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        // A grey image's transparent colour was never drawn as such; an RGB
        // one's crashed libharu, and is drawn transparent, as the file says.
        if (transparente && tipo_cor != PNG_COLOR_TYPE_GRAY)
            png_set_tRNS_to_alpha(png);
    } else {
        // Together these give 8-bit samples from any file: palettes become RGB, small grey depths
        // grow to 8 bits, a tRNS chunk becomes alpha, and 16-bit samples are scaled down.
        png_set_expand(png);
        png_set_scale_16(png);
    }
    // Gives 7 for an interlaced image and 1 otherwise. It has to come before png_read_update_info,
    // after which the row size and channel count describe the converted rows, not the stored ones.
    const int passos = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t por_linha = png_get_rowbytes(png, info);
    canais = png_get_channels(png, info);
    d.largura = static_cast<int>(largura);
    d.altura = static_cast<int>(altura);
    d.cinza = canais <= 2;
    const size_t cores = d.cinza ? 1 : 3;
    const bool com_alfa = separar && static_cast<size_t>(canais) > cores;
    // Sized for what is kept: RGBA takes 3 samples a pixel here when the alpha goes apart and 4
    // when it stays. `d` may hold nothing or an earlier attempt, so both planes are resized, the
    // alpha to empty when there is none.
    d.cor.resize(static_cast<size_t>(largura) * altura * (com_alfa ? cores : static_cast<size_t>(canais)));
    d.alfa.resize(com_alfa ? static_cast<size_t>(largura) * altura : 0);
    // Used only when `com_alfa` is set, since it writes one alpha sample after the colours of each
    // pixel. Offsets come from `y`, so rows do not depend on one another.
    const auto dividir = [&](const png_byte* linha, png_uint_32 y) {
        std::uint8_t* cor = d.cor.data() + static_cast<size_t>(y) * largura * cores;
        std::uint8_t* alfa = d.alfa.data() + static_cast<size_t>(y) * largura;
        for (png_uint_32 x = 0; x < largura; ++x) {
            for (size_t c = 0; c < cores; ++c)
                *cor++ = *linha++;
            *alfa++ = *linha++;
        }
    };
    // Rows land in place, or are split into colour and alpha as they come;
    // an interlaced image needs all its rows at once.
    if (passos == 1) {
        pixels.resize(com_alfa ? por_linha : 0);
        for (png_uint_32 y = 0; y < altura; ++y) {
            if (!com_alfa) {
                png_read_row(png, d.cor.data() + y * por_linha, nullptr);
            } else {
                png_read_row(png, pixels.data(), nullptr);
                dividir(pixels.data(), y);
            }
        }
    } else {
        pixels.resize(por_linha * altura);
        linhas.resize(altura);
        // The row pointers point into `pixels`, which must not be resized from here on.
        for (png_uint_32 y = 0; y < altura; ++y)
            linhas[y] = pixels.data() + y * por_linha;
        png_read_image(png, linhas.data());
        for (png_uint_32 y = 0; y < altura; ++y) {
            if (com_alfa)
                dividir(linhas[y], y);
            else
                std::memcpy(d.cor.data() + y * por_linha, linhas[y], por_linha);
        }
    }
    // Reads the chunks after the image too, so the warning flag is complete when tested below.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // A complaint on the way (a bad checksum in a side chunk, say) was an
    // error to libharu: such a file was written again clean.
    return !(como_antes && leitura.aviso);
}

// Decodes in the expanded way, which returns true or throws, so the result needs no test. The
// alpha stays among the channels because reamostrar weights colours by it.
Pixels reduzir(const QByteArray& bytes, int largura, int altura)
{
    ler_cabecalho_png(bytes);
    ImagemPdf d;
    Pixels origem;
    decodificar_amostras(bytes, false, false, d, origem.canais);
    origem.largura = d.largura;
    origem.altura = d.altura;
    origem.dados = std::move(d.cor);
    return reamostrar(origem, largura, altura);
}

} // namespace

ImagemPdf decodificar_para_pdf(const QByteArray& bytes)
{
    ler_cabecalho_png(bytes);
    ImagemPdf d;
    int canais = 0;
    // A false result means the file is not one to be read the first way, and the second call fills
    // `d` again from the start. Bytes that fail to decode throw instead and are not tried twice.
    if (!decodificar_amostras(bytes, true, true, d, canais))
        decodificar_amostras(bytes, false, true, d, canais);
    return d;
}

CabecalhoPng ler_cabecalho_png(const QByteArray& bytes)
{
    // Signature, then the IHDR chunk: length, type, width, height, depth,
    // colour type, compression, filter, interlace.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    // 33 bytes are the 8 of the signature and the 25 of a whole IHDR chunk. The size is tested
    // first so that the reads at fixed offsets stay inside the bytes.
    if (bytes.size() < 33 || png_sig_cmp(b, 0, TAMANHO_ASSINATURA) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0)
        falhar("não é uma imagem PNG");
    // PNG numbers have the high byte first: 00 00 01 2C is 1 * 256 + 44 = 300.
    auto numero = [b](int i) {
        return (static_cast<unsigned long>(b[i]) << 24) | (static_cast<unsigned long>(b[i + 1]) << 16) |
               (static_cast<unsigned long>(b[i + 2]) << 8) | b[i + 3];
    };
    const unsigned long largura = numero(16), altura = numero(20);
    // The upper limit is the largest 32-bit int, so the casts below keep the value.
    if (largura == 0 || altura == 0 || largura > 0x7fffffffUL || altura > 0x7fffffffUL)
        falhar("tamanho de imagem PNG inválido");
    CabecalhoPng c;
    c.largura = static_cast<int>(largura);
    c.altura = static_cast<int>(altura);
    c.bits = b[24];
    c.entrelacada = b[28] != 0;
    return c;
}

QByteArray reduzir_png(const QByteArray& bytes, int largura, int altura)
{
    return codificar(reduzir(bytes, largura, altura));
}

ImagemComprimida comprimir_para_pdf(const Pixels& pixels)
{
    ImagemComprimida c;
    c.largura = pixels.largura;
    c.altura = pixels.altura;
    c.cinza = pixels.canais <= 2;
    const int cores = c.cinza ? 1 : 3;
    c.cor = comprimir_plano(pixels, 0, cores);
    // The alpha follows the colours, so its index equals `cores`: 1 for grey and alpha, 3 for
    // RGBA. Otherwise `c.alfa` stays empty, which means opaque.
    if (pixels.canais > cores)
        c.alfa = comprimir_plano(pixels, cores, 1);
    return c;
}

ImagemComprimida comprimir_para_pdf(const ImagemPdf& imagem)
{
    // codificar takes a Pixels, so each plane is copied into one as an image of its own.
    const auto plano = [&imagem](const std::vector<std::uint8_t>& amostras, int canais) {
        Pixels p;
        p.largura = imagem.largura;
        p.altura = imagem.altura;
        p.canais = canais;
        p.dados = amostras;
        return dados_idat(codificar(p));
    };
    ImagemComprimida c;
    c.largura = imagem.largura;
    c.altura = imagem.altura;
    c.cinza = imagem.cinza;
    c.cor = plano(imagem.cor, imagem.cinza ? 1 : 3);
    if (!imagem.alfa.empty())
        c.alfa = plano(imagem.alfa, 1);
    return c;
}

ImagemComprimida reduzir_para_pdf(const QByteArray& bytes, int largura, int altura)
{
    return comprimir_para_pdf(reduzir(bytes, largura, altura));
}

} // namespace qpc::pdf
