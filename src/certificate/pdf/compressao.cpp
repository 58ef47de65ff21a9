#include "certificate/pdf/compressao.h"

#include <zlib.h>

#include <algorithm>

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

// Set up when first used, and then used again for every stream.
struct Compressor {
    Ajuste ajuste;
    z_stream z{};
    bool pronto = false;
    bool falhou = false;
    std::vector<Bytef> saida;

    explicit Compressor(Ajuste a) : ajuste(a) {}
    ~Compressor()
    {
        if (pronto)
            deflateEnd(&z);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The stream's bytes compressed into `saida`; false when zlib failed.
    bool comprimir(HPDF_Stream s)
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
        saida.resize(deflateBound(&z, s->size));
        z.next_out = saida.data();
        z.avail_out = static_cast<uInt>(saida.size());
        const HPDF_UINT pedacos = HPDF_MemStream_GetBufCount(s);
        int estado = Z_OK;
        for (HPDF_UINT i = 0; i < pedacos; ++i) {
            HPDF_UINT tamanho = 0;
            HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(s, i, &tamanho);
            if (!bytes)
                return false;
            z.next_in = bytes;
            z.avail_in = tamanho;
            estado = deflate(&z, i + 1 == pedacos ? Z_FINISH : Z_NO_FLUSH);
            if (estado < Z_OK || z.avail_in != 0)
                return false;
        }
        if (estado != Z_STREAM_END || z.total_in != s->size)
            return false;
        saida.resize(saida.size() - z.avail_out);
        return true;
    }
};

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
    Compressor paginas(ajuste_paginas), imagens(ajuste_imagens);
    for (HPDF_Dict d : objetos) {
        if (!comprimivel(d))
            continue;
        Compressor& compressor =
            std::binary_search(conteudos.begin(), conteudos.end(), d) ? paginas : imagens;
        if (!compressor.comprimir(d->stream))
            continue;
        HPDF_Stream comprimido = HPDF_MemStream_New(
            doc->mmgr, static_cast<HPDF_UINT>(std::max<size_t>(compressor.saida.size(), 1)));
        if (!comprimido)
            continue;
        if (HPDF_Stream_Write(comprimido, compressor.saida.data(),
                              static_cast<HPDF_UINT>(compressor.saida.size())) != HPDF_OK) {
            HPDF_Stream_Free(comprimido);
            continue;
        }
        trocas_.push_back({d, d->stream, d->filter, d->write_fn});
        d->stream = comprimido;
        d->filter = HPDF_STREAM_FILTER_NONE;
        d->write_fn = escrever_filtro_flate;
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
