// The logo decoded once for the page: every kind of PNG gives the pixels
// libharu's own reading of the file gave, colour apart from alpha.

#include "certificate/pdf/png.h"
#include "support/imagens.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using qpc::pdf::decodificar_para_pdf;
using qpc::pdf::ImagemPdf;

namespace {

using qpc::teste::png_de;

// Pixels are set in ARGB32 and converted afterwards, so the same two calls serve each target
// format; a format without alpha drops it in the conversion.
QImage duas_cores(QImage::Format formato, QRgb a, QRgb b)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, a);
    img.setPixel(1, 0, b);
    return img.convertToFormat(formato);
}

QImage paleta_com_transparencia()
{
    QImage img(2, 1, QImage::Format_Indexed8);
    // On an indexed image setPixel takes a palette index, not a colour: pixel 0 gets entry 0,
    // opaque, and pixel 1 gets entry 1, whose alpha is 0.
    img.setColorTable({qRgba(10, 20, 30, 255), qRgba(0, 0, 0, 0)});
    img.setPixel(0, 0, 0);
    img.setPixel(1, 0, 1);
    return img;
}

QImage dezesseis_bits()
{
    QImage img(2, 1, QImage::Format_RGBA64);
    // An 8-bit value v widens to v × 257 in 16 bits, so 0xFFFF comes back as 255 and 0x8080 (128 ×
    // 257) as 128, in colour and in alpha alike.
    img.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8080, 0, 0xFFFF));
    img.setPixelColor(1, 0, QColor::fromRgba64(0, 0, 0xFFFF, 0x8080));
    return img;
}

} // namespace

TEST(ImagemPdf, EachKindOfPngGivesColourAndAlphaAt8Bits)
{
    const struct {
        const char* nome;
        QImage imagem;
        bool cinza;
        // Three bytes a pixel, or one when cinza is true. An opaque image is expected to give an
        // empty alfa, not a run of 255.
        std::vector<std::uint8_t> cor;
        std::vector<std::uint8_t> alfa;
    } casos[] = {
        {"RGBA",
         duas_cores(QImage::Format_ARGB32, qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 128)),
         false,
         {255, 0, 0, 0, 0, 255},
         {255, 128}},
        {"RGB",
         duas_cores(QImage::Format_RGB32, qRgb(1, 2, 3), qRgb(250, 251, 252)),
         false,
         {1, 2, 3, 250, 251, 252},
         {}},
        {"cinza",
         duas_cores(QImage::Format_Grayscale8, qRgb(0, 0, 0), qRgb(255, 255, 255)),
         true,
         {0, 255},
         {}},
        // The palette's transparent entry is the alpha; its colours come out as RGB.
        {"paleta", paleta_com_transparencia(), false, {10, 20, 30, 0, 0, 0}, {255, 0}},
        {"16 bits", dezesseis_bits(), false, {255, 128, 0, 0, 0, 255}, {255, 128}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ImagemPdf d = decodificar_para_pdf(png_de(c.imagem));
        EXPECT_EQ(d.largura, 2);
        EXPECT_EQ(d.altura, 1);
        EXPECT_EQ(d.cinza, c.cinza);
        EXPECT_EQ(d.cor, c.cor);
        EXPECT_EQ(d.alfa, c.alfa);
    }
}

TEST(ImagemPdf, AnInterlacedFileGivesTheSamePixelsAsTheDecoderReads)
{
    QFile arquivo(QStringLiteral(QPC80_FIXTURES) + "/certificado/logo_entrelacado.png");
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    const QImage esperada = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    const ImagemPdf d = decodificar_para_pdf(bytes);
    ASSERT_EQ(d.largura, esperada.width());
    ASSERT_EQ(d.altura, esperada.height());
    // Asserted before the loops, which index cor without checking: a shorter buffer would be read
    // past its end.
    ASSERT_EQ(d.cor.size(), static_cast<size_t>(d.largura * d.altura * (d.cinza ? 1 : 3)));
    for (int y = 0; y < d.altura; ++y)
        for (int x = 0; x < d.largura; ++x) {
            const size_t i = static_cast<size_t>(y * d.largura + x);
            const QRgb px = esperada.pixel(x, y);
            // An empty alpha plane stands for a fully opaque image.
            const int alfa = d.alfa.empty() ? 255 : d.alfa[i];
            ASSERT_EQ(alfa, qAlpha(px)) << x << "," << y;
            // Under alpha 0 the colour is invisible, so the two decoders may differ there.
            if (alfa == 0)
                continue;
            if (d.cinza) {
                // For equal channels qGray gives the channel itself, so the comparison is exact.
                ASSERT_EQ(d.cor[i], qGray(px)) << x << "," << y;
            } else {
                // Colour is interleaved: pixel i starts at byte 3 × i, so pixel 9 takes bytes 27
                // to 29.
                ASSERT_EQ(d.cor[3 * i], qRed(px)) << x << "," << y;
                ASSERT_EQ(d.cor[3 * i + 1], qGreen(px)) << x << "," << y;
                ASSERT_EQ(d.cor[3 * i + 2], qBlue(px)) << x << "," << y;
            }
        }
}

TEST(ImagemPdf, BytesThatAreNoPngOrAreCutShortThrowTheirReason)
{
    const QByteArray bom = png_de(duas_cores(QImage::Format_ARGB32, qRgb(1, 2, 3), qRgb(4, 5, 6)));
    // The closing IEND chunk of a PNG takes 12 bytes, so dropping 20 also damages the chunk before
    // it.
    for (const QByteArray& ruim : {QByteArray("não é PNG"), bom.left(bom.size() - 20)}) {
        try {
            decodificar_para_pdf(ruim);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "aceitou " << ruim.size() << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_STRNE(e.what(), "");
        }
    }
}
