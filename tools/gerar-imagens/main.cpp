// Draws the application icon (a gauge dial, 256 x 256) and the calibrator's
// picture (159 x 171) and writes them, PNG with alpha, as ico_qpc.png and
// img_qpc.png into the folder given (src/resources/); and, into its windows/
// folder, the Windows icons of the program (qpc80.ico) and of its .qpcx
// files (qpcx.ico), each at the sizes the shell asks for.

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Paints from back to front, so each part hides the edge of the one before. The result is saved as
// a PNG by main, scaled for qpc80.ico and placed on the sheet by icone_documento.
QImage icone()
{
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background must be cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Ten pixels above the middle of the image: the bezel of radius 112 then spans y 6 to 230 and
    // leaves room for the fitting underneath.
    const QPointF centro(128, 118);

    // Fitting under the dial: stem and hexagonal nut.
    p.setPen(QPen(QColor(0x5a, 0x46, 0x1e), 2));
    // Gradient points are image coordinates, not relative to the shape, so the stem and the nut
    // share one highlight at x 128. The nut reaches from 98 to 158; past the gradient's ends the
    // end colours simply continue.
    QLinearGradient latao(100, 0, 156, 0);
    latao.setColorAt(0, QColor(0xb0, 0x8a, 0x3c));
    latao.setColorAt(0.5, QColor(0xf0, 0xd0, 0x80));
    latao.setColorAt(1, QColor(0x9a, 0x76, 0x30));
    p.setBrush(latao);
    // Starts at y 212, above the bezel's lower edge at 230, so that the bezel painted later covers
    // the joint.
    p.drawRect(QRectF(114, 212, 28, 22));
    QPolygonF porca;
    for (int i = 0; i < 6; ++i) {
        const double a = qDegreesToRadians(60.0 * i);
        // Horizontal radius 30 against vertical 11 gives a hexagon seen almost from the side, with
        // corners at the far left and right and flat edges at top and bottom.
        porca << QPointF(128 + 30 * std::cos(a), 244 + 11 * std::sin(a));
    }
    p.drawPolygon(porca);

    // Bezel and face.
    QLinearGradient aro(0, 0, 0, 256);
    aro.setColorAt(0, QColor(0xd8, 0xdc, 0xe0));
    aro.setColorAt(1, QColor(0x4a, 0x50, 0x57));
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x33), 3));
    p.setBrush(aro);
    p.drawEllipse(centro, 112, 112);
    // The focal point lies up and to the left of the centre, which puts the bright spot there.
    QRadialGradient face(centro, 96, centro - QPointF(20, 30));
    face.setColorAt(0, QColor(0xfd, 0xfd, 0xfb));
    face.setColorAt(1, QColor(0xdc, 0xdf, 0xe2));
    p.setPen(QPen(QColor(0x33, 0x37, 0x3c), 2));
    p.setBrush(face);
    p.drawEllipse(centro, 96, 96);

    // Scale: 270 degrees, coloured band at the top end.
    const double inicio = 225.0, extensao = -270.0;
    p.setPen(QPen(QColor(0xd6, 0x45, 0x41), 8, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The band starts
    // at 225 - 216 = 9 degrees and runs 54 degrees clockwise to -45, the last fifth of the scale.
    p.drawArc(QRectF(centro.x() - 80, centro.y() - 80, 160, 160), int((inicio + extensao * 0.8) * 16),
              int(extensao * 0.2 * 16));
    // 41 marks stand 6.75 degrees apart and every fifth is longer and thicker, which makes 9 major
    // ones. Mark 20 falls at 225 - 135 = 90 degrees, straight up.
    for (int i = 0; i <= 40; ++i) {
        const double a = qDegreesToRadians(inicio + extensao * i / 40.0);
        const bool maior = i % 5 == 0;
        const double r1 = maior ? 66 : 74, r2 = 86;
        p.setPen(QPen(QColor(0x1f, 0x22, 0x26), maior ? 4 : 2, Qt::SolidLine, Qt::FlatCap));
        // The sine is negated because y grows downwards in the image while the angles are
        // anticlockwise.
        p.drawLine(centro + QPointF(r1 * std::cos(a), -r1 * std::sin(a)),
                   centro + QPointF(r2 * std::cos(a), -r2 * std::sin(a)));
    }

    // Needle at about two thirds of the scale, and its hub.
    const double a = qDegreesToRadians(inicio + extensao * 0.66);
    // The angle is 225 - 178.2 = 46.8 degrees, so the tip lands near (181, 61), up and to the
    // right.
    const QPointF ponta = centro + QPointF(78 * std::cos(a), -78 * std::sin(a));
    // Perpendicular to the needle: its direction is (cos, -sin), and the product with (sin, cos)
    // is zero. Six pixels to each side make it 12 wide at the centre.
    const QPointF lado(6 * std::sin(a), 6 * std::cos(a));
    const QPointF cauda = centro - QPointF(18 * std::cos(a), -18 * std::sin(a));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x2a, 0x26));
    // The corners go round the outline: tip, side, tail, other side. Another order would make the
    // edges cross.
    p.drawPolygon(QPolygonF({ponta, centro + lado, cauda, centro - lado}));
    p.setBrush(QColor(0x2a, 0x2e, 0x33));
    p.drawEllipse(centro, 12, 12);
    p.setBrush(QColor(0x8a, 0x90, 0x96));
    p.drawEllipse(centro, 5, 5);
    return img;
}

// Same back-to-front painting as icone, with fixed coordinates for 159 x 171; changing the size
// means moving every part.
QImage calibrador()
{
    QImage img(159, 171, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Pressure fitting on top.
    QLinearGradient latao(66, 0, 94, 0);
    latao.setColorAt(0, QColor(0xa8, 0x84, 0x38));
    latao.setColorAt(0.5, QColor(0xf2, 0xd4, 0x86));
    latao.setColorAt(1, QColor(0x94, 0x70, 0x2c));
    p.setPen(QPen(QColor(0x5a, 0x46, 0x1e), 1.2));
    p.setBrush(latao);
    p.drawRect(QRectF(71, 2, 17, 10));
    p.drawRoundedRect(QRectF(63, 11, 33, 9), 2, 2);

    // Body.
    QLinearGradient corpo(0, 18, 159, 171);
    corpo.setColorAt(0, QColor(0x6e, 0x75, 0x7c));
    corpo.setColorAt(1, QColor(0x2c, 0x30, 0x35));
    p.setPen(QPen(QColor(0x1a, 0x1c, 0x1f), 2));
    p.setBrush(corpo);
    p.drawRoundedRect(QRectF(4, 19, 151, 149), 14, 14);
    p.setPen(QPen(QColor(0x9a, 0xa1, 0xa8), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by 5 pixels on each side with a smaller corner radius, so that it follows the body's
    // edge.
    p.drawRoundedRect(QRectF(9, 24, 141, 139), 10, 10);

    // Display with a reading and a bar.
    p.setPen(QPen(QColor(0x12, 0x14, 0x16), 2));
    p.setBrush(QColor(0x1b, 0x1e, 0x21));
    p.drawRoundedRect(QRectF(17, 31, 125, 50), 5, 5);
    QLinearGradient lcd(0, 35, 0, 77);
    lcd.setColorAt(0, QColor(0xb9, 0xd8, 0xa6));
    lcd.setColorAt(1, QColor(0x8f, 0xb8, 0x7c));
    // Stays in force for the digits, the decimal point and the level bars, which are filled
    // without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(lcd);
    p.drawRoundedRect(QRectF(22, 36, 115, 40), 3, 3);
    p.setBrush(QColor(0x23, 0x33, 0x1d));
    // Seven-segment style digits drawn as bars, so no font is needed.
    const auto digito = [&](double x, double y, const char* segmentos) {
        // Length of a horizontal bar, thickness, and length of a vertical bar. A digit is l + 2h =
        // 13.4 wide and 2v + 3h = 24.6 high, so digits 18 apart leave a gap of 4.6.
        const double l = 9, h = 2.2, v = 9;
        // Clockwise from the top, with the middle bar last. The strings passed to digito follow
        // this order: "1111110" leaves out the middle and shows a zero.
        const QRectF barras[7] = {
            {x + h, y, l, h},
            {x + l + h, y + h, h, v},
            {x + l + h, y + 2 * h + v, h, v},
            {x + h, y + 2 * v + 2 * h, l, h},
            {x, y + 2 * h + v, h, v},
            {x, y + h, h, v},
            {x + h, y + v + h, l, h},
        };
        for (int i = 0; i < 7; ++i)
            if (segmentos[i] == '1')
                p.drawRect(barras[i]);
    };
    // "80.00"
    digito(34, 42, "1111111");
    digito(52, 42, "1111110");
    p.drawRect(QRectF(67, 62, 2.5, 2.5));
    digito(73, 42, "1111110");
    digito(91, 42, "1111110");
    // Each bar starts 4 pixels higher and is 4 taller than the one before, so all three stand on y
    // 64.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(112 + i * 6, 58 - i * 4, 4, 6 + i * 4));

    // Keypad: three rows of three, the middle row's centre key in colour.
    for (int linha = 0; linha < 3; ++linha) {
        for (int coluna = 0; coluna < 3; ++coluna) {
            // Columns start at x 26, 64 and 102, rows at y 92, 114 and 136; the last row ends at
            // 151, where the power key's circle begins.
            const QRectF tecla(26 + coluna * 38, 92 + linha * 22, 30, 15);
            QLinearGradient g(tecla.topLeft(), tecla.bottomLeft());
            const bool destaque = linha == 1 && coluna == 1;
            g.setColorAt(0, destaque ? QColor(0x4f, 0x86, 0xc6) : QColor(0xd2, 0xd6, 0xda));
            g.setColorAt(1, destaque ? QColor(0x2f, 0x5f, 0x98) : QColor(0x98, 0x9e, 0xa4));
            // Needed again after the display turned the outline off; the power key below is drawn
            // with this pen too.
            p.setPen(QPen(QColor(0x1a, 0x1c, 0x1f), 1));
            p.setBrush(g);
            p.drawRoundedRect(tecla, 4, 4);
        }
    }
    // Power key.
    p.setBrush(QColor(0xd6, 0x45, 0x41));
    p.drawEllipse(QPointF(79.5, 156), 5, 5);
    return img;
}

// A sheet of paper with a folded corner and the dial on it: the .qpcx file.
QImage icone_documento(const QImage& dial)
{
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The dial is drawn at 136 pixels instead of 256, and smooth filtering keeps its thin marks
    // from breaking up.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double esq = 36, dir = 220, topo = 8, base = 248, dobra = 56;
    QPainterPath folha;
    folha.moveTo(esq, topo);
    // The outline cuts the top right corner from (164, 8) to (220, 64); the triangle `canto` then
    // covers the inner side of that cut as the folded flap.
    folha.lineTo(dir - dobra, topo);
    folha.lineTo(dir, topo + dobra);
    folha.lineTo(dir, base);
    folha.lineTo(esq, base);
    folha.closeSubpath();
    p.setPen(QPen(QColor(0x6a, 0x70, 0x76), 4));
    p.setBrush(QColor(0xf6, 0xf7, 0xf8));
    p.drawPath(folha);
    QPainterPath canto;
    canto.moveTo(dir - dobra, topo);
    canto.lineTo(dir - dobra, topo + dobra);
    canto.lineTo(dir, topo + dobra);
    canto.closeSubpath();
    p.setBrush(QColor(0xc8, 0xcd, 0xd2));
    p.drawPath(canto);
    // Lines of a record below the dial.
    p.setPen(QPen(QColor(0x9a, 0xa2, 0xaa), 8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(esq + 28, 196 + i * 18.0), QPointF(dir - 28 - (i == 2 ? 50 : 0), 196 + i * 18.0));
    // The dial covers x 52 to 188 and y 36 to 172, clear of the first text line at y 196.
    p.drawImage(QRectF(esq + 16, topo + 28, 136, 136), dial);
    return img;
}

// Windows icon file: one PNG-compressed image per size, largest last.
QByteArray arquivo_ico(const QImage& original)
{
    // The order here is the order of both the directory entries and the image data below.
    const int lados[] = {16, 20, 24, 32, 40, 48, 64, 256};
    std::vector<QByteArray> pngs;
    for (const int lado : lados) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Each size is scaled from the original rather than from the previous size, so blur does
        // not build up. PNG is lossless: the last argument affects file size, not the picture.
        original.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG", 9);
        pngs.push_back(png);
    }
    QByteArray saida;
    // The format stores numbers with the low byte first. u32 builds on this by writing its low
    // half first: 0x12345 becomes 45 23 01 00.
    const auto u16 = [&saida](int v) {
        saida.append(char(v & 0xff));
        saida.append(char((v >> 8) & 0xff));
    };
    const auto u32 = [&u16](qint64 v) {
        u16(int(v & 0xffff));
        u16(int((v >> 16) & 0xffff));
    };
    // Header of 6 bytes: a reserved zero, the type and the number of images.
    u16(0);
    u16(1); // icon
    u16(int(pngs.size()));
    // Offset of the first image, counted from the start of the file: the header plus 16 bytes per
    // entry, here 6 + 16 * 8 = 134.
    qint64 posicao = 6 + 16 * qint64(pngs.size());
    // An entry must stay at exactly 16 bytes (four single bytes, two u16, two u32), or the offsets
    // computed above would point to the wrong place.
    for (size_t i = 0; i < pngs.size(); ++i) {
        saida.append(char(lados[i] >= 256 ? 0 : lados[i])); // 0 means 256
        saida.append(char(lados[i] >= 256 ? 0 : lados[i]));
        saida.append(char(0)); // no palette
        saida.append(char(0));
        u16(1);  // planes
        u16(32); // bits per pixel
        u32(pngs[i].size());
        u32(posicao);
        // Advanced only after being written, so each entry holds the sum of the sizes before it.
        posicao += pngs[i].size();
    }
    // Same order as the entries and no padding between images, as the offsets assume.
    for (const QByteArray& png : pngs)
        saida += png;
    return saida;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed.
    // Offscreen lets the tool run on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the options it knows out of argc and argv, so the count is checked after this line.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar-imagens PASTA\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    const std::pair<const char*, QImage> imagens[] = {{"ico_qpc.png", icone()},
                                                      {"img_qpc.png", calibrador()}};
    for (const auto& [nome, imagem] : imagens) {
        const QString caminho = pasta + "/" + nome;
        // The folder must already exist, since saving does not create it. The first failure ends
        // the run and leaves the files written before it.
        if (!imagem.save(caminho, "PNG", 9)) {
            std::fprintf(stderr, "gerar-imagens: não foi possível gravar %s\n",
                         caminho.toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s: %d x %d\n", nome, imagem.width(), imagem.height());
    }
    // Relies on the dial being first in `imagens`. The copy shares its pixels.
    const QImage dial = imagens[0].second;
    const std::pair<const char*, QByteArray> icones[] = {{"qpc80.ico", arquivo_ico(dial)},
                                                         {"qpcx.ico", arquivo_ico(icone_documento(dial))}};
    for (const auto& [nome, bytes] : icones) {
        QFile arquivo(pasta + "/windows/" + nome);
        // A short write counts as a failure too. The windows folder, like its parent, must already
        // exist.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "gerar-imagens: não foi possível gravar %s\n",
                         arquivo.fileName().toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s: %lld bytes\n", nome, static_cast<long long>(bytes.size()));
    }
    return 0;
}
