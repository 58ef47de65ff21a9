#include "certificate/logo_reduzido.h"

#include "certificate/conf_relatorio.h"
#include "certificate/pdf/png.h"
#include "core/arquivos.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace qpc {

namespace {

QString& pasta_definida()
{
    static QString pasta;
    return pasta;
}

const QString PREFIXO = QStringLiteral("logo-");

QString hash_texto(const QByteArray& bytes)
{
    return QString::number(static_cast<qulonglong>(qHash(QByteArrayView(bytes), size_t(0x51c80))), 16);
}

// The content's hash, its length and the size made of it: another logo, or
// the same one drawn at another size, is another entry. The entry's own
// hash ends the name, so an entry read back is known to be the very bytes
// written.
QString prefixo_entrada(const QByteArray& png, int largura, int altura)
{
    return PREFIXO +
           QStringLiteral("%1-%2-%3x%4-").arg(hash_texto(png)).arg(png.size()).arg(largura).arg(altura);
}

QByteArray ler_entrada(const QString& pasta, const QString& prefixo)
{
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList({prefixo + QStringLiteral("*.png")}, QDir::Files)) {
        QFile arquivo(dir.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = arquivo.readAll();
        if (nome == prefixo + hash_texto(bytes) + QStringLiteral(".png"))
            return bytes;
    }
    return {};
}

void gravar_entrada(const QString& pasta, const QString& nome, const QByteArray& bytes)
{
    QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral(".")))
        return;
    // One entry: the logo before this one (or a damaged copy) is let go.
    for (const QString& antigo : dir.entryList({PREFIXO + QStringLiteral("*.png")}, QDir::Files))
        if (antigo != nome)
            dir.remove(antigo);
    try {
        gravar_atomico(dir.filePath(nome), bytes);
    } catch (const std::runtime_error&) {
    }
}

} // namespace

int pixels_maximos_logo(double pontos)
{
    return std::max(1, static_cast<int>(std::ceil(pontos * DPI_MAXIMO_LOGO / 72.0 - 1e-9)));
}

void definir_pasta_cache_logo(const QString& pasta)
{
    pasta_definida() = pasta;
}

QString pasta_cache_logo()
{
    if (!pasta_definida().isEmpty())
        return pasta_definida();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QByteArray logo_para_pagina(const LogoCertificado& logo)
{
    if (logo.png.isEmpty() || logo.largura_px <= 0 || logo.altura_px <= 0)
        return logo.png;
    // The same proportions, no side past its 300 dpi.
    const double escala =
        std::min({static_cast<double>(pixels_maximos_logo(logo.largura)) / logo.largura_px,
                  static_cast<double>(pixels_maximos_logo(logo.altura)) / logo.altura_px, 1.0});
    if (escala >= 1.0)
        return logo.png;
    const int largura = std::max(1, static_cast<int>(std::lround(logo.largura_px * escala)));
    const int altura = std::max(1, static_cast<int>(std::lround(logo.altura_px * escala)));

    const QString pasta = pasta_cache_logo();
    const QString prefixo = prefixo_entrada(logo.png, largura, altura);
    if (!pasta.isEmpty()) {
        const QByteArray guardado = ler_entrada(pasta, prefixo);
        if (!guardado.isEmpty())
            return guardado;
    }
    QByteArray reduzido;
    try {
        reduzido = pdf::reduzir_png(logo.png, largura, altura);
    } catch (const std::runtime_error&) {
        return logo.png;
    }
    if (!pasta.isEmpty())
        gravar_entrada(pasta, prefixo + hash_texto(reduzido) + QStringLiteral(".png"), reduzido);
    return reduzido;
}

} // namespace qpc
