#pragma once

// The logo as the page embeds it: never more pixels than 300 dpi at its
// drawn size. A big logo is resampled once and kept in the user's cache
// folder under its content's hash (one entry, the last logo), so later
// certificates read the small image instead of decoding the big one. The
// stored logo (config.json, logo.png) is never touched, and a cache that
// cannot be read or written only costs the resampling.

#include <QByteArray>
#include <QString>

namespace qpc {

struct LogoCertificado;

// Pixels of a side drawn `pontos` long at the most.
constexpr int DPI_MAXIMO_LOGO = 300;
int pixels_maximos_logo(double pontos);

// Where the resampled logo is kept: the user's cache folder
// (QStandardPaths::CacheLocation) unless overridden (tools and tests); an
// empty text restores the default.
void definir_pasta_cache_logo(const QString& pasta);
QString pasta_cache_logo();

// PNG bytes for the page: the logo's own when it has no more pixels than
// the page needs (or is empty, or cannot be decoded: the page writer then
// reports it as it always has), otherwise the resampled image, 8-bit with
// its alpha, from the cache or made now.
QByteArray logo_para_pagina(const LogoCertificado& logo);

} // namespace qpc
