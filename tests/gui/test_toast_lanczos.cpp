// The Lanczos resampler the toast uses for its image.

#include "widgets/lanczos.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

// One row of grey levels as an opaque image.
QImage linha(const std::vector<int>& cinzas)
{
    QImage img(int(cinzas.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, 0, qRgb(cinzas[x], cinzas[x], cinzas[x]));
    return img;
}

std::vector<int> cinzas(const QImage& img)
{
    std::vector<int> v;
    for (int x = 0; x < img.width(); ++x)
        v.push_back(qRed(img.pixel(x, 0)));
    return v;
}

} // namespace

TEST(Lanczos, ConstantImageStaysConstant)
{
    QImage fonte(7, 5, QImage::Format_ARGB32);
    fonte.fill(QColor(200, 100, 50, 180));
    const QRgb esperado = fonte.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(0, 0);
    for (const QSize tamanho : {QSize(3, 2), QSize(20, 13), QSize(7, 1), QSize(1, 9)}) {
        const QImage r = redimensionar_lanczos(fonte, tamanho);
        ASSERT_EQ(r.size(), tamanho);
        for (int y = 0; y < r.height(); ++y) {
            for (int x = 0; x < r.width(); ++x) {
                const QRgb p = r.pixel(x, y);
                EXPECT_NEAR(qAlpha(p), qAlpha(esperado), 1);
                EXPECT_NEAR(qRed(p), qRed(esperado), 1);
                EXPECT_NEAR(qGreen(p), qGreen(esperado), 1);
                EXPECT_NEAR(qBlue(p), qBlue(esperado), 1);
            }
        }
    }
}

TEST(Lanczos, KnownOneDimensionalCases)
{
    // The same size samples the kernel at whole offsets, where it is 1 at the
    // centre and 0 elsewhere: the row comes back unchanged.
    const std::vector<int> degraus = {0, 10, 250, 3, 3, 90, 255, 128};
    EXPECT_EQ(cinzas(redimensionar_lanczos(linha(degraus), QSize(8, 1))), degraus);

    // Two pixels into one: both sit at the same distance from the centre.
    EXPECT_NEAR(cinzas(redimensionar_lanczos(linha({0, 255}), QSize(1, 1)))[0], 127.5, 0.5);

    // Doubling a step rings on both sides of the edge, which the
    // toolkit's own smooth scaling never does.
    const std::vector<int> dobro =
        cinzas(redimensionar_lanczos(linha({64, 64, 64, 64, 192, 192, 192, 192}), QSize(16, 1)));
    EXPECT_LT(*std::min_element(dobro.begin(), dobro.end()), 64);
    EXPECT_GT(*std::max_element(dobro.begin(), dobro.end()), 192);
    // Symmetric about the edge.
    for (size_t i = 0; i < dobro.size(); ++i)
        EXPECT_NEAR(dobro[i] + dobro[dobro.size() - 1 - i], 256, 1) << i;
}

TEST(Lanczos, TransparentPixelsLendNoColour)
{
    QImage fonte(4, 1, QImage::Format_ARGB32);
    fonte.setPixel(0, 0, qRgba(255, 0, 0, 0));
    fonte.setPixel(1, 0, qRgba(255, 0, 0, 0));
    fonte.setPixel(2, 0, qRgba(0, 0, 255, 255));
    fonte.setPixel(3, 0, qRgba(0, 0, 255, 255));
    for (const int largura : {1, 2, 3, 9}) {
        const QImage r =
            redimensionar_lanczos(fonte, QSize(largura, 1)).convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < largura; ++x) {
            const QRgb p = r.pixel(x, 0);
            if (qAlpha(p) > 0) {
                EXPECT_EQ(qRed(p), 0) << largura << " " << x;
            }
        }
    }
}

TEST(Lanczos, NothingToResample)
{
    EXPECT_TRUE(redimensionar_lanczos(QImage(), QSize(3, 3)).isNull());
    EXPECT_TRUE(redimensionar_lanczos(linha({1, 2}), QSize(0, 3)).isNull());
}
