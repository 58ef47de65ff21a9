#pragma once

#include <hpdf.h>

#include <vector>

namespace qpc::pdf {

// The streams that libharu compresses as it writes the file (the pages'
// contents, the images it was given as pixels), compressed here beforehand:
// libharu sets a new compressor up for each stream (a quarter of a megabyte
// of fresh memory, cleared, every time), at a level that costs twice the
// time for a tenth less. Here each thread keeps one, and a long document's
// pages are shared among a few threads. While this lives, each of those
// streams holds its compressed bytes and is written as it is; the streams as
// drawn are put back when it ends, so the document can still be drawn on and
// written again. A stream it cannot take (one that is not in memory, or has
// filter parameters, or a document that is encrypted) is left to libharu.
class CompressaoAntecipada {
public:
    explicit CompressaoAntecipada(HPDF_Doc doc);
    ~CompressaoAntecipada();
    CompressaoAntecipada(const CompressaoAntecipada&) = delete;
    CompressaoAntecipada& operator=(const CompressaoAntecipada&) = delete;

private:
    void trocar(HPDF_Doc doc, const std::vector<HPDF_Dict>& objetos, const std::vector<HPDF_Dict>& conteudos);
    void devolver() noexcept;

    struct Troca {
        HPDF_Dict dict;
        HPDF_Stream desenhado; // the stream as drawn, put back at the end
        HPDF_UINT filtro;
        HPDF_Dict_OnWriteFunc escrever;
    };
    std::vector<Troca> trocas_;
};

} // namespace qpc::pdf
