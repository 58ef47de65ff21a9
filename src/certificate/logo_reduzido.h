#pragma once

// The logo as the page embeds it: never more pixels than 300 dpi at its
// drawn size. A logo is decoded once (a big one resampled), compressed as
// the page embeds it, and kept in the user's cache folder under its key
// (one entry, the last logo), so later certificates neither decode the
// logo nor compress its pixels again: the same logo goes on every
// certificate. The stored logo (config.json, logo.png) is never touched,
// and a cache that cannot be read or written only costs the decoding.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace qpc {

struct LogoCertificado;
namespace pdf {
struct ImagemComprimida;
}

// Pixels of a side drawn `pontos` long at the most.
constexpr int DPI_MAXIMO_LOGO = 300;
int pixels_maximos_logo(double pontos);

// Where the resampled logo is kept: the user's cache folder
// (QStandardPaths::CacheLocation) unless overridden (tools and tests); an
// empty text restores the default.
void definir_pasta_cache_logo(const QString& pasta);
QString pasta_cache_logo();

// What the page embeds for the logo: its image compressed for the page
// (resampled when it has more pixels than the page needs), from the cache
// or made now; its own PNG bytes when it is empty or cannot be decoded
// (the page writer then reports it as it always has), or when there is no
// cache folder and it needs no resampling.
struct LogoPagina {
    QByteArray png;
    std::shared_ptr<const pdf::ImagemComprimida> comprimida;
};
LogoPagina logo_para_pagina(const LogoCertificado& logo);

// The cache key of a logo: of the base64 text config.json stores it in, or
// of its PNG bytes.
QString chave_texto_logo(std::string_view base64);
QString chave_bytes_logo(const QByteArray& png);

// The logo whose key is `chave`, as the cache kept it when its entry was
// made from that very text, with the logo.png at `caminho_logo_png` as it
// is now (the same size and time): its sizes and its page image, without
// the text being decoded. Nothing when there is no such entry, when it is
// damaged or when logo.png has changed or is gone since.
std::optional<LogoCertificado> logo_guardado(const QString& chave, const QString& caminho_logo_png);

} // namespace qpc
