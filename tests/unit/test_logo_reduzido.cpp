// A logo with far more pixels than the page shows: embedded resampled to
// 300 dpi at its drawn size, kept in the cache folder, the stored logo left
// alone, and an emission that never fails because of the cache.

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "certificate/logo_reduzido.h"
#include "certificate/pdf/documento.h"
#include "certificate/pdf/imagem.h"
#include "certificate/pdf/montador.h"
#include "certificate/pdf/png.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "support/dialogos_roteirizados.h"
#include "support/imagens.h"
#include "unit/test_pdf_leitura.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace qpc;
using qpc::teste::DialogosRoteirizados;
using qpc::teste::PdfLido;

namespace {

using qpc::teste::png_de;

// Left half opaque red with noise in its low bits (so it compresses like a
// photograph: several megabytes), right half transparent black.
QImage logo_grande(int largura = 2400, int altura = 800, QImage::Format formato = QImage::Format_ARGB32)
{
    QImage img(largura, altura, formato);
    std::uint32_t semente = 7;
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            semente = semente * 1664525u + 1013904223u;
            const int r = static_cast<int>(semente >> 26);
            img.setPixel(x, y, x < largura / 2 ? qRgba(200 + r / 2, r / 2, r / 3, 255) : qRgba(0, 0, 0, 0));
        }
    return img;
}

// An install folder whose config.json holds the logo.
class Instalacao {
public:
    Instalacao()
    {
        definir_pasta_cache_logo(cache_.path() + "/cache");
        ficha.definir("n_certificado", "1/2026");
        tabela.linhas.push_back(ler_linha({"1", "2", "1", ""}));
    }
    ~Instalacao() { definir_pasta_cache_logo(QString()); }

    QString pasta() const { return dir_.path() + "/"; }
    QString cache() const { return cache_.path() + "/cache"; }
    void usar_logo(const QByteArray& png)
    {
        logo = png;
        gravar_atomico(pasta() + ARQUIVO_CONFIGURACOES, "{\"img_base64\": \"" + png.toBase64() +
                                                            "\", \"tk_vars\": {\"pasta\": \"" +
                                                            pasta().toUtf8() + "\"}}");
    }
    QByteArray montar() const
    {
        return Gerar_certificado(ficha, tabela, ler_configuracoes_certificado(pasta(), nullptr)).montar();
    }
    QStringList entradas() const { return QDir(cache()).entryList(QDir::Files); }

    FichaCalibracao ficha;
    DadosTabela tabela;
    QByteArray logo;

private:
    QTemporaryDir dir_, cache_;
};

struct Caixa {
    double esquerda, direita, topo, base; // points
};

// Where the red pixels are on the page, in points.
Caixa caixa_vermelha(const QImage& pagina, double k)
{
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    for (int y = 0; y < static_cast<int>(120 * k); ++y)
        for (int x = 0; x < static_cast<int>(160 * k); ++x) {
            const QRgb px = pagina.pixel(x, y);
            if (qRed(px) > 180 && qGreen(px) < 80 && qBlue(px) < 80) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    return {x0 / k, (x1 + 1) / k, 841.89 - y0 / k, 841.89 - (y1 + 1) / k};
}

} // namespace

TEST(LogoReduzido, ABigLogoIsEmbeddedAt300DpiInTheSameBoxAndTheStoredLogoStaysAsItIs)
{
    Instalacao inst;
    inst.usar_logo(png_de(logo_grande()));
    ASSERT_GT(inst.logo.size(), 1'000'000);
    const QByteArray config = ler_arquivo(inst.pasta() + ARQUIVO_CONFIGURACOES);
    DialogosRoteirizados caixas;

    const QByteArray fria = inst.montar();
    EXPECT_LT(fria.size(), 300 * 1024);
    // 90 x 30 pt at 300 dpi.
    EXPECT_TRUE(fria.contains("/Width 375")) << fria.size();
    EXPECT_TRUE(fria.contains("/Height 125"));
    EXPECT_EQ(inst.entradas().size(), 1);

    // Drawn where and as large as the whole logo was: 90 x 30 pt, centred in
    // the first fifth of the row, in the middle of the 54 pt inside it; the
    // transparent half still shows the page.
    PdfLido pdf(fria);
    ASSERT_TRUE(pdf.valido());
    const double dpi = 288, k = dpi / 72;
    const QImage pagina = pdf.imagem(0, dpi);
    const Caixa c = caixa_vermelha(pagina, k);
    const double esquerda = 36 + (523.28 / 5 - 90) / 2, topo = 803.89 - 3 - (54 - 30) / 2.0;
    EXPECT_NEAR(c.esquerda, esquerda, 0.5);
    EXPECT_NEAR(c.direita, esquerda + 45, 0.5);
    EXPECT_NEAR(c.topo, topo, 0.5);
    EXPECT_NEAR(c.base, topo - 30, 0.5);
    EXPECT_GT(qGray(pagina.pixel(static_cast<int>((esquerda + 70) * k),
                                 static_cast<int>((841.89 - topo + 15) * k))),
              250);

    // The second emission reads the kept image: the same page.
    const QByteArray quente = inst.montar();
    EXPECT_EQ(PdfLido(quente).imagem(0, dpi), pagina);
    EXPECT_EQ(inst.entradas().size(), 1);

    EXPECT_EQ(ler_arquivo(inst.pasta() + ARQUIVO_LOGO), inst.logo);
    EXPECT_EQ(ler_arquivo(inst.pasta() + ARQUIVO_CONFIGURACOES), config);
    EXPECT_TRUE(caixas.caixas.empty());
}

// Once the cache holds a logo, config.json's text is not decoded again;
// still, another logo in config.json is never printed as the old one, and
// a logo.png that was changed or removed since is written again.
TEST(LogoReduzido, AWarmCacheNeverPrintsAnOldLogoAndKeepsLogoPngRight)
{
    Instalacao inst;
    const double dpi = 144, k = dpi / 72;
    const auto cor_no_logo = [&](const QByteArray& pdf) {
        const double esquerda = 36 + (523.28 / 5 - 90) / 2, topo = 803.89 - 3 - (54 - 30) / 2.0;
        return PdfLido(pdf).imagem(0, dpi).pixel(static_cast<int>((esquerda + 20) * k),
                                                 static_cast<int>((841.89 - topo + 15) * k));
    };
    // The same size: only the colour differs.
    QImage azul = logo_grande();
    for (int y = 0; y < azul.height(); ++y)
        for (int x = 0; x < azul.width() / 2; ++x) {
            const QRgb px = azul.pixel(x, y);
            azul.setPixel(x, y, qRgba(qBlue(px), qGreen(px), qRed(px), 255));
        }
    const QByteArray vermelho_png = png_de(logo_grande()), azul_png = png_de(azul);

    inst.usar_logo(vermelho_png);
    inst.montar();
    EXPECT_GT(qRed(cor_no_logo(inst.montar())), 180);
    ASSERT_EQ(inst.entradas().size(), 1);

    inst.usar_logo(azul_png);
    const QRgb px = cor_no_logo(inst.montar());
    EXPECT_GT(qBlue(px), 180);
    EXPECT_LT(qRed(px), 80);
    EXPECT_EQ(ler_arquivo(inst.pasta() + ARQUIVO_LOGO), azul_png);
    EXPECT_GT(qBlue(cor_no_logo(inst.montar())), 180) << "the warm emission";

    // logo.png removed, or replaced by other bytes, while the cache is warm.
    for (const std::optional<QByteArray>& outro :
         {std::optional<QByteArray>(), std::optional(vermelho_png)}) {
        if (outro)
            gravar_atomico(inst.pasta() + ARQUIVO_LOGO, *outro);
        else
            QFile::remove(inst.pasta() + ARQUIVO_LOGO);
        EXPECT_GT(qBlue(cor_no_logo(inst.montar())), 180);
        EXPECT_EQ(ler_arquivo(inst.pasta() + ARQUIVO_LOGO), azul_png);
    }
    EXPECT_EQ(inst.entradas().size(), 1);
}

// A logo with no more pixels than the page needs keeps its own pixels, of
// any kind of PNG: embedded compressed from the cache, it is the same
// picture as its PNG bytes embedded as they are, and it is decoded once.
TEST(LogoReduzido, ALogoWithNoMorePixelsThanThePageNeedsKeepsItsPixelsAndIsDecodedOnce)
{
    Instalacao inst;
    const QString fixturas = QString(QPC80_FIXTURES) + "/certificado/";
    const struct {
        const char* nome;
        QByteArray png;
    } casos[] = {
        // 375 x 125 px is exactly 300 dpi at 90 x 30 pt, 100 x 250 px at
        // 24 x 60 pt.
        {"375 x 125", png_de(logo_grande(375, 125))},
        {"100 x 250", png_de(logo_grande(100, 250))},
        {"grey", png_de(logo_grande(300, 100).convertToFormat(QImage::Format_Grayscale8))},
        {"palette", png_de(logo_grande(300, 100).convertToFormat(QImage::Format_Indexed8))},
        {"16 bits", ler_arquivo(fixturas + "logo_16bits.png")},
        {"interlaced", ler_arquivo(fixturas + "logo_entrelacado.png")},
        {"RGB with a transparent colour", ler_arquivo(fixturas + "logo_rgb_cor_transparente.png")},
    };
    const auto pagina_com = [](const std::shared_ptr<pdf::Imagem>& imagem) {
        pdf::Documento doc;
        return PdfLido(pdf::Montador().montar(doc, {imagem})).imagem(0, 144);
    };
    for (const auto& c : casos) {
        const LogoCertificado logo = logo_certificado("logo.png", c.png);
        const LogoPagina pagina = logo_para_pagina(logo);
        ASSERT_TRUE(pagina.comprimida) << c.nome;
        EXPECT_EQ(pagina.comprimida->largura, logo.largura_px) << c.nome;
        EXPECT_EQ(pagina.comprimida->altura, logo.altura_px) << c.nome;
        const QImage como_png =
            pagina_com(std::make_shared<pdf::Imagem>("logo.png", c.png, logo.largura, logo.altura));
        EXPECT_EQ(pagina_com(std::make_shared<pdf::Imagem>("logo.png", pagina.comprimida, logo.largura,
                                                           logo.altura)),
                  como_png)
            << c.nome;
    }

    // Once emitted, the next certificate neither decodes config.json's text
    // nor the PNG: it reads the kept image, and prints the same page.
    inst.usar_logo(png_de(logo_grande(300, 100)));
    const QImage primeira = PdfLido(inst.montar()).imagem(0, 144);
    const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(inst.pasta(), nullptr);
    ASSERT_TRUE(lidas.logo);
    EXPECT_TRUE(lidas.logo->png.isEmpty());
    ASSERT_TRUE(lidas.logo->pagina);
    EXPECT_EQ(lidas.logo->pagina->largura, 300);
    EXPECT_EQ(PdfLido(inst.montar()).imagem(0, 144), primeira);
    EXPECT_EQ(inst.entradas().size(), 1);
}

// The cache outlives the program: a logo's key is the same in every run
// (XXH64 with the seed 0, as the reference tool computes it), over the
// short path, the four lanes, and every kind of tail.
TEST(LogoReduzido, ALogosKeyIsTheSameInEveryRun)
{
    EXPECT_EQ(chave_bytes_logo(""), "pef46db3751d8e999-0");
    EXPECT_EQ(chave_bytes_logo("abc"), "p44bc2cf5ad770999-3");
    EXPECT_EQ(chave_texto_logo("abc"), "t44bc2cf5ad770999-3");
    EXPECT_EQ(chave_bytes_logo("0123456789abcdef!"), "pac197c086e769bd9-17");
    EXPECT_EQ(chave_bytes_logo("Nobody inspects the spammish repetition, 40 chars+"), "pa9fe3fe12202cc03-50");
    EXPECT_EQ(chave_bytes_logo(QByteArray(100, 'x')), "p92f0de5a88a3c094-100");
}

// However the cache folder fails, the certificate comes out with the small
// image; one entry is kept, the last logo's.
TEST(LogoReduzido, TheCacheNeverFailsAnEmission)
{
    Instalacao inst;
    const QByteArray um = png_de(logo_grande(1200, 400));
    const QByteArray dois = png_de(logo_grande(900, 600));

    inst.usar_logo(um);
    inst.montar();
    ASSERT_EQ(inst.entradas().size(), 1);
    const QString entrada = QDir(inst.cache()).filePath(inst.entradas()[0]);
    const QByteArray boa = ler_arquivo(entrada);

    // A damaged entry is made again.
    for (const QByteArray& estragada :
         {boa.left(boa.size() / 2), QByteArray("não é png"), png_de(QImage(3, 3, QImage::Format_ARGB32))}) {
        gravar_atomico(entrada, estragada);
        const QByteArray pdf = inst.montar();
        EXPECT_TRUE(pdf.contains("/Width 375"));
        EXPECT_EQ(ler_arquivo(entrada), boa);
    }

    // Another logo replaces it.
    inst.usar_logo(dois);
    EXPECT_TRUE(inst.montar().contains("/Height 250"));
    ASSERT_EQ(inst.entradas().size(), 1);
    EXPECT_NE(QDir(inst.cache()).filePath(inst.entradas()[0]), entrada);

    // A cache folder that cannot be made or written.
    QDir(inst.cache()).removeRecursively();
    gravar_atomico(inst.cache(), "um arquivo onde a pasta estaria");
    EXPECT_TRUE(inst.montar().contains("/Height 250"));
#ifndef _WIN32
    if (geteuid() != 0) {
        QFile::remove(inst.cache());
        QDir().mkpath(inst.cache());
        chmod(inst.cache().toLocal8Bit().constData(), 0500);
        EXPECT_TRUE(inst.montar().contains("/Height 250"));
        EXPECT_TRUE(inst.entradas().isEmpty());
        chmod(inst.cache().toLocal8Bit().constData(), 0700);
    }
#endif
    definir_pasta_cache_logo("");
}

// 16-bit, gray and palette logos come out 8-bit with their alpha, and
// colours next to transparent pixels keep their own colour.
TEST(LogoReduzido, ResamplingKeepsColourAndAlphaIn8Bits)
{
    const struct {
        QImage::Format formato;
        bool alfa;
    } casos[] = {{QImage::Format_RGBA64, true},
                 {QImage::Format_ARGB32, true},
                 {QImage::Format_RGB32, false},
                 {QImage::Format_Grayscale16, false},
                 {QImage::Format_Grayscale8, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.formato));
        QImage origem = logo_grande(1000, 500).convertToFormat(c.formato);
        const QByteArray menor = pdf::reduzir_png(png_de(origem), 100, 50);
        const pdf::CabecalhoPng cab = pdf::ler_cabecalho_png(menor);
        EXPECT_EQ(cab.largura, 100);
        EXPECT_EQ(cab.altura, 50);
        EXPECT_EQ(cab.bits, 8);
        EXPECT_FALSE(cab.entrelacada);
        const QImage lida = QImage::fromData(menor);
        ASSERT_FALSE(lida.isNull());
        EXPECT_EQ(lida.hasAlphaChannel(), c.alfa);
        const QImage img = lida.convertToFormat(QImage::Format_ARGB32);
        const QImage esperado = origem.convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < 100; ++x) {
            const QRgb px = img.pixel(x, 25);
            const QRgb fonte = esperado.pixel(x * 10 + 5, 250);
            // The filter reaches three pixels: past that, nothing of the
            // opaque half.
            if (c.alfa && x >= 50) {
                EXPECT_LT(qAlpha(px), x < 53 ? 64 : 1) << x;
                continue;
            }
            // The noise averages out; near the edge the red is still red,
            // not darkened by the transparent black beside it.
            if (c.alfa && x == 49) {
                EXPECT_GT(qAlpha(px), 100);
            }
            // Without alpha the edge blends red and black.
            if (!c.alfa && x >= 47 && x <= 52)
                continue;
            if (qAlpha(px) > 0) {
                EXPECT_NEAR(qRed(px), qRed(fonte), 20) << x;
                EXPECT_NEAR(qGreen(px), qGreen(fonte), 20) << x;
            }
        }
    }
}
