#include "certificate/pdf/compressao.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace qpc::pdf {

namespace {

// How a compressor works: level, window (bits) and memory for matches.
struct Ajuste {
    int nivel;
    int janela;
    int memoria;
};
// The pages' operators compress nearly as well at a fast level (a tenth
// larger) in half the time, and their repeats are near each other: a small
// window and match memory (32 KB in all rather than 256) lose nothing and
// leave less to clear between pages. Images, which are few and compress much
// worse so, keep libharu's settings.
constexpr Ajuste ajuste_paginas{2, 12, 5};
constexpr Ajuste ajuste_imagens{Z_DEFAULT_COMPRESSION, MAX_WBITS, 8};

// What libharu writes into the dictionary of a stream it compressed.
HPDF_STATUS escrever_filtro_flate(HPDF_Dict, HPDF_Stream stream)
{
    return HPDF_Stream_WriteStr(stream, "/Filter [ /FlateDecode ]\012");
}

// A stream libharu would compress, and whose compressed form says nothing
// more than the filter's name.
bool comprimivel(const HPDF_Dict d)
{
    return (d->header.obj_class & HPDF_OCLASS_ANY) == HPDF_OCLASS_DICT && d->stream &&
           d->stream->type == HPDF_STREAM_MEMORY && d->filter == HPDF_STREAM_FILTER_FLATE_DECODE &&
           !d->filterParams && !d->write_fn && d->stream->size > 0;
}

// One stream to compress: its bytes as libharu holds them, read before any
// compressing starts, and what they become.
struct Trabalho {
    HPDF_Dict dict;
    const Ajuste* ajuste;
    std::vector<std::pair<const Bytef*, uInt>> pedacos;
    uLong tamanho = 0;
    std::vector<Bytef> saida;
    bool feito = false;
};

// Set up when first used, and then used again for every stream.
struct Compressor {
    const Ajuste& ajuste;
    z_stream z{};
    bool pronto = false;
    bool falhou = false;

    explicit Compressor(const Ajuste& a) : ajuste(a) {}
    ~Compressor()
    {
        if (pronto)
            deflateEnd(&z);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The work's bytes compressed into its `saida`; false when zlib failed.
    bool comprimir(Trabalho& t)
    {
        if (!pronto && !falhou) {
            pronto = deflateInit2(&z, ajuste.nivel, Z_DEFLATED, ajuste.janela, ajuste.memoria,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
            falhou = !pronto;
        } else if (pronto && deflateReset(&z) != Z_OK) {
            return false;
        }
        if (!pronto)
            return false;
        t.saida.resize(deflateBound(&z, t.tamanho));
        z.next_out = t.saida.data();
        z.avail_out = static_cast<uInt>(t.saida.size());
        int estado = Z_OK;
        for (size_t i = 0; i < t.pedacos.size(); ++i) {
            z.next_in = const_cast<Bytef*>(t.pedacos[i].first);
            z.avail_in = t.pedacos[i].second;
            estado = deflate(&z, i + 1 == t.pedacos.size() ? Z_FINISH : Z_NO_FLUSH);
            if (estado < Z_OK || z.avail_in != 0)
                return false;
        }
        if (estado != Z_STREAM_END || z.total_in != t.tamanho)
            return false;
        t.saida.resize(t.saida.size() - z.avail_out);
        return true;
    }
};

// Compresses the works not yet taken, one after another, until none is
// left; several of these run at once on a long document.
void trabalhar(std::vector<Trabalho>& trabalhos, std::atomic<size_t>& proximo) noexcept
{
    Compressor paginas(ajuste_paginas), imagens(ajuste_imagens);
    for (size_t i; (i = proximo.fetch_add(1)) < trabalhos.size();) {
        Trabalho& t = trabalhos[i];
        try {
            t.feito = (t.ajuste == &ajuste_paginas ? paginas : imagens).comprimir(t);
        } catch (const std::bad_alloc&) {
            // Left to libharu, which will say what is short.
            t.feito = false;
        }
    }
}

// Helpers beside the calling thread: none for a short document, where
// starting a thread costs more than it saves.
unsigned ajudantes(const std::vector<Trabalho>& trabalhos)
{
    uLong total = 0;
    for (const Trabalho& t : trabalhos)
        total += t.tamanho;
    if (trabalhos.size() < 8 || total < 128 * 1024)
        return 0;
    const unsigned nucleos = std::thread::hardware_concurrency();
    return std::min(3u, nucleos > 1 ? nucleos - 1 : 0u);
}

} // namespace

CompressaoAntecipada::CompressaoAntecipada(HPDF_Doc doc)
{
    if (!doc || doc->encrypt_on)
        return;
    std::vector<HPDF_Dict> objetos;
    std::vector<HPDF_Dict> conteudos;
    for (HPDF_Xref x = doc->xref; x; x = x->prev)
        for (HPDF_UINT i = 0; i < x->entries->count; ++i) {
            auto* entrada = static_cast<HPDF_XrefEntry>(HPDF_List_ItemAt(x->entries, i));
            auto* d = entrada ? static_cast<HPDF_Dict>(entrada->obj) : nullptr;
            if (!d)
                continue;
            objetos.push_back(d);
            if (d->header.obj_class == (HPDF_OCLASS_DICT | HPDF_OSUBCLASS_PAGE))
                conteudos.push_back(static_cast<HPDF_PageAttr>(d->attr)->contents);
        }
    std::sort(conteudos.begin(), conteudos.end());
    trocas_.reserve(objetos.size());
    try {
        trocar(doc, objetos, conteudos);
    } catch (...) {
        devolver();
        throw;
    }
}

void CompressaoAntecipada::trocar(HPDF_Doc doc, const std::vector<HPDF_Dict>& objetos,
                                  const std::vector<HPDF_Dict>& conteudos)
{
    // libharu is touched by this thread only: the bytes to compress are
    // found first, the compressed streams are made last.
    std::vector<Trabalho> trabalhos;
    for (HPDF_Dict d : objetos) {
        if (!comprimivel(d))
            continue;
        Trabalho t;
        t.dict = d;
        t.ajuste =
            std::binary_search(conteudos.begin(), conteudos.end(), d) ? &ajuste_paginas : &ajuste_imagens;
        const HPDF_UINT pedacos = HPDF_MemStream_GetBufCount(d->stream);
        for (HPDF_UINT i = 0; i < pedacos; ++i) {
            HPDF_UINT tamanho = 0;
            const HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(d->stream, i, &tamanho);
            if (bytes && tamanho > 0)
                t.pedacos.emplace_back(bytes, tamanho);
            t.tamanho += tamanho;
        }
        if (t.tamanho == d->stream->size)
            trabalhos.push_back(std::move(t));
    }

    std::atomic<size_t> proximo{0};
    std::vector<std::thread> outros;
    for (unsigned k = ajudantes(trabalhos); k > 0; --k) {
        try {
            outros.emplace_back(trabalhar, std::ref(trabalhos), std::ref(proximo));
        } catch (const std::system_error&) {
            break; // no more threads: the ones there do the rest
        }
    }
    trabalhar(trabalhos, proximo);
    for (std::thread& t : outros)
        t.join();

    for (Trabalho& t : trabalhos) {
        if (!t.feito)
            continue;
        HPDF_Stream comprimido =
            HPDF_MemStream_New(doc->mmgr, static_cast<HPDF_UINT>(std::max<size_t>(t.saida.size(), 1)));
        if (!comprimido)
            continue;
        if (HPDF_Stream_Write(comprimido, t.saida.data(), static_cast<HPDF_UINT>(t.saida.size())) !=
            HPDF_OK) {
            HPDF_Stream_Free(comprimido);
            continue;
        }
        HPDF_Dict d = t.dict;
        trocas_.push_back({d, d->stream, d->filter, d->write_fn});
        d->stream = comprimido;
        d->filter = HPDF_STREAM_FILTER_NONE;
        d->write_fn = escrever_filtro_flate;
        // Each compressed stream goes as soon as libharu holds its copy.
        std::vector<Bytef>().swap(t.saida);
    }
}

CompressaoAntecipada::~CompressaoAntecipada()
{
    devolver();
}

void CompressaoAntecipada::devolver() noexcept
{
    for (const Troca& t : trocas_) {
        HPDF_Stream_Free(t.dict->stream);
        t.dict->stream = t.desenhado;
        t.dict->filter = t.filtro;
        t.dict->write_fn = t.escrever;
    }
    trocas_.clear();
}

} // namespace qpc::pdf
