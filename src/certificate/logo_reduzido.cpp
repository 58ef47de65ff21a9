#include "certificate/logo_reduzido.h"

#include "certificate/conf_relatorio.h"
#include "certificate/pdf/png.h"
#include "core/arquivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qpc {

namespace {

QString& pasta_definida()
{
    static QString pasta;
    return pasta;
}

const QString PREFIXO = QStringLiteral("logo-");
const QString SUFIXO = QStringLiteral(".img");
const QByteArray CABECALHO = QByteArrayLiteral("QPC80 logo 1\n");

// The same digest in every run, since the cache outlives the process (Qt's
// own hash is seeded anew in each), and fast enough for a logo of several
// megabytes at every emission: XXH64 with the seed 0, whose four lanes run
// side by side; its words are read little-endian on every machine.
QString hash_texto(QByteArrayView bytes)
{
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ULL, p2 = 0xC2B2AE3D27D4EB4FULL,
                            p3 = 0x165667B19E3779F9ULL, p4 = 0x85EBCA77C2B2AE63ULL,
                            p5 = 0x27D4EB2F165667C5ULL;
    const auto rot = [](std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); };
    const auto ler = [](const unsigned char* b, int quantos) {
        std::uint64_t k = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(&k, b, static_cast<std::size_t>(quantos));
#else
        for (int i = quantos - 1; i >= 0; --i)
            k = (k << 8) | b[i];
#endif
        return k;
    };
    const auto rodada = [&](std::uint64_t acc, std::uint64_t entrada) {
        return rot(acc + entrada * p2, 31) * p1;
    };
    const auto juntar = [&](std::uint64_t h, std::uint64_t acc) { return (h ^ rodada(0, acc)) * p1 + p4; };

    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto n = static_cast<std::uint64_t>(bytes.size());
    const unsigned char* const fim = p + n;
    std::uint64_t h;
    if (n >= 32) {
        std::uint64_t v1 = p1 + p2, v2 = p2, v3 = 0, v4 = 0 - p1;
        for (const unsigned char* limite = fim - 31; p < limite; p += 32) {
            v1 = rodada(v1, ler(p, 8));
            v2 = rodada(v2, ler(p + 8, 8));
            v3 = rodada(v3, ler(p + 16, 8));
            v4 = rodada(v4, ler(p + 24, 8));
        }
        h = rot(v1, 1) + rot(v2, 7) + rot(v3, 12) + rot(v4, 18);
        h = juntar(juntar(juntar(juntar(h, v1), v2), v3), v4);
    } else {
        h = p5;
    }
    h += n;
    for (; fim - p >= 8; p += 8)
        h = rot(h ^ rodada(0, ler(p, 8)), 27) * p1 + p4;
    if (fim - p >= 4) {
        h = rot(h ^ (ler(p, 4) * p1), 23) * p2 + p3;
        p += 4;
    }
    for (; p < fim; ++p)
        h = rot(h ^ (*p * p5), 11) * p1;
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p3;
    h ^= h >> 32;
    return QString::number(static_cast<qulonglong>(h), 16);
}

// The page's pixels for a logo with more than it needs: the same
// proportions, no side past its 300 dpi.
std::optional<std::pair<int, int>> tamanho_reduzido(const LogoCertificado& logo)
{
    if (logo.largura_px <= 0 || logo.altura_px <= 0)
        return std::nullopt;
    const double escala =
        std::min({static_cast<double>(pixels_maximos_logo(logo.largura)) / logo.largura_px,
                  static_cast<double>(pixels_maximos_logo(logo.altura)) / logo.altura_px, 1.0});
    if (escala >= 1.0)
        return std::nullopt;
    return std::pair{std::max(1, static_cast<int>(std::lround(logo.largura_px * escala))),
                     std::max(1, static_cast<int>(std::lround(logo.altura_px * escala)))};
}

// The page's pixels for any logo: resampled when it has more than the page
// needs, its own otherwise.
std::pair<int, int> tamanho_pagina(const LogoCertificado& logo)
{
    return tamanho_reduzido(logo).value_or(std::pair{logo.largura_px, logo.altura_px});
}

std::filesystem::path caminho_nativo(const QString& caminho)
{
#ifdef _WIN32
    return std::filesystem::path(caminho.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(caminho).toStdString());
#endif
}

// The logo.png an entry was made with: its path, size and time of last
// change; "-" when there is none to tell.
QByteArray identidade_arquivo(const QString& caminho)
{
    std::error_code erro;
    const std::filesystem::path p = caminho_nativo(caminho);
    const auto tamanho = std::filesystem::file_size(p, erro);
    if (erro)
        return "-";
    const auto quando = std::filesystem::last_write_time(p, erro);
    if (erro)
        return "-";
    return hash_texto(caminho.toUtf8()).toLatin1() + ' ' +
           QByteArray::number(static_cast<qulonglong>(tamanho)) + ' ' +
           QByteArray::number(static_cast<qlonglong>(quando.time_since_epoch().count()));
}

struct Entrada {
    int largura_px = 0, altura_px = 0; // of the logo
    QByteArray identidade;
    std::shared_ptr<pdf::ImagemComprimida> imagem;
};

// An entry: the header, the sizes, the logo.png it was made with, then the
// image's planes.
QByteArray conteudo_entrada(const LogoCertificado& logo, const pdf::ImagemComprimida& imagem,
                            const QByteArray& identidade)
{
    return CABECALHO +
           QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(logo.largura_px)
               .arg(logo.altura_px)
               .arg(imagem.largura)
               .arg(imagem.altura)
               .arg(imagem.cinza ? 1 : 0)
               .arg(imagem.cor.size())
               .arg(imagem.alfa.size())
               .toLatin1() +
           identidade + '\n' + imagem.cor + imagem.alfa;
}

std::optional<Entrada> interpretar_entrada(const QByteArray& bytes)
{
    if (!bytes.startsWith(CABECALHO))
        return std::nullopt;
    const qsizetype fim_tamanhos = bytes.indexOf('\n', CABECALHO.size());
    const qsizetype fim_identidade = fim_tamanhos < 0 ? -1 : bytes.indexOf('\n', fim_tamanhos + 1);
    if (fim_identidade < 0)
        return std::nullopt;
    const QList<QByteArray> n = bytes.mid(CABECALHO.size(), fim_tamanhos - CABECALHO.size()).split(' ');
    if (n.size() != 7)
        return std::nullopt;
    qlonglong v[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        v[i] = n[i].toLongLong(&ok);
        if (!ok || v[i] < 0)
            return std::nullopt;
    }
    const qsizetype inicio = fim_identidade + 1;
    if (v[0] == 0 || v[1] == 0 || v[2] == 0 || v[3] == 0 || v[4] > 1 || v[5] == 0 ||
        bytes.size() - inicio != v[5] + v[6])
        return std::nullopt;
    Entrada e;
    e.largura_px = static_cast<int>(v[0]);
    e.altura_px = static_cast<int>(v[1]);
    e.identidade = bytes.mid(fim_tamanhos + 1, fim_identidade - fim_tamanhos - 1);
    e.imagem = std::make_shared<pdf::ImagemComprimida>();
    e.imagem->largura = static_cast<int>(v[2]);
    e.imagem->altura = static_cast<int>(v[3]);
    e.imagem->cinza = v[4] == 1;
    e.imagem->cor = bytes.mid(inicio, v[5]);
    e.imagem->alfa = bytes.mid(inicio + v[5], v[6]);
    return e;
}

// The names of the files in `pasta` that start with `prefixo`: compared as
// they are, since a name filter costs a pattern compiled for every listing.
QStringList nomes_com_prefixo(const QString& pasta, const QString& prefixo)
{
    QStringList nomes;
    for (QDirIterator it(pasta, QDir::Files); it.hasNext();) {
        it.next();
        if (it.fileName().startsWith(prefixo))
            nomes << it.fileName();
    }
    return nomes;
}

// The entry of `chave`. Its own hash ends the name, so an entry read back
// is known to be the very bytes written.
std::optional<Entrada> ler_entrada(const QString& pasta, const QString& chave)
{
    const QDir dir(pasta);
    const QString prefixo = PREFIXO + chave + QLatin1Char('-');
    for (const QString& nome : nomes_com_prefixo(pasta, prefixo)) {
        QFile arquivo(dir.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = arquivo.readAll();
        if (nome == prefixo + hash_texto(bytes) + SUFIXO)
            if (std::optional<Entrada> e = interpretar_entrada(bytes))
                return e;
    }
    return std::nullopt;
}

void gravar_entrada(const QString& pasta, const QString& chave, const QByteArray& bytes)
{
    QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral(".")))
        return;
    const QString nome = PREFIXO + chave + QLatin1Char('-') + hash_texto(bytes) + SUFIXO;
    // One entry: the logo before this one (or a damaged copy, or one kept by
    // an earlier version) is let go.
    for (const QString& antigo : nomes_com_prefixo(pasta, PREFIXO))
        if (antigo != nome)
            dir.remove(antigo);
    try {
        gravar_atomico(dir.filePath(nome), bytes);
    } catch (const std::runtime_error&) {
    }
}

bool serve(const Entrada& e, const LogoCertificado& logo, std::pair<int, int> tamanho)
{
    return e.largura_px == logo.largura_px && e.altura_px == logo.altura_px &&
           e.imagem->largura == tamanho.first && e.imagem->altura == tamanho.second;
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

QString chave_texto_logo(std::string_view base64)
{
    return QStringLiteral("t%1-%2")
        .arg(hash_texto(QByteArrayView(base64.data(), static_cast<qsizetype>(base64.size()))))
        .arg(base64.size());
}

QString chave_bytes_logo(const QByteArray& png)
{
    return QStringLiteral("p%1-%2").arg(hash_texto(png)).arg(png.size());
}

std::optional<LogoCertificado> logo_guardado(const QString& chave, const QString& caminho_logo_png)
{
    const QString pasta = pasta_cache_logo();
    if (pasta.isEmpty())
        return std::nullopt;
    const std::optional<Entrada> e = ler_entrada(pasta, chave);
    if (!e || e->identidade == "-" || e->identidade != identidade_arquivo(caminho_logo_png))
        return std::nullopt;
    LogoCertificado logo;
    logo.caminho = caminho_logo_png;
    logo.largura_px = e->largura_px;
    logo.altura_px = e->altura_px;
    const auto [altura, largura] = maniplogo(logo.altura_px, logo.largura_px);
    logo.altura = altura;
    logo.largura = largura;
    if (!serve(*e, logo, tamanho_pagina(logo)))
        return std::nullopt;
    logo.chave_cache = chave;
    logo.pagina = e->imagem;
    return logo;
}

LogoPagina logo_para_pagina(const LogoCertificado& logo)
{
    if (logo.pagina)
        return {{}, logo.pagina};
    if (logo.png.isEmpty())
        return {logo.png, nullptr};
    const QString pasta = pasta_cache_logo();
    const bool reduzir = tamanho_reduzido(logo).has_value();
    // A logo the page shows at its own pixels, with no cache to keep it in,
    // goes as its PNG bytes: compressing it here would gain nothing.
    if (!reduzir && pasta.isEmpty())
        return {logo.png, nullptr};
    const std::pair<int, int> tamanho = tamanho_pagina(logo);

    const QString chave = logo.chave_cache.isEmpty() ? chave_bytes_logo(logo.png) : logo.chave_cache;
    // Only an entry made from config.json's text may stand for logo.png later.
    const QByteArray identidade =
        logo.chave_cache.startsWith(QLatin1Char('t')) ? identidade_arquivo(logo.caminho) : QByteArray("-");
    if (!pasta.isEmpty()) {
        if (const std::optional<Entrada> e = ler_entrada(pasta, chave); e && serve(*e, logo, tamanho)) {
            if (e->identidade != identidade)
                gravar_entrada(pasta, chave, conteudo_entrada(logo, *e->imagem, identidade));
            return {{}, e->imagem};
        }
    }
    auto imagem = std::make_shared<pdf::ImagemComprimida>();
    try {
        *imagem = reduzir ? pdf::reduzir_para_pdf(logo.png, tamanho.first, tamanho.second)
                          : pdf::comprimir_para_pdf(pdf::decodificar_para_pdf(logo.png));
    } catch (const std::runtime_error&) {
        // Bytes that do not decode: the page writer reports them as always.
        return {logo.png, nullptr};
    }
    if (!pasta.isEmpty())
        gravar_entrada(pasta, chave, conteudo_entrada(logo, *imagem, identidade));
    return {{}, imagem};
}

} // namespace qpc
