#pragma once

#include <QByteArray>
#include <QString>

#include <hpdf.h>

#include <array>
#include <map>

namespace qpc::pdf {

struct ImagemComprimida;

// One PDF being made: owns the libharu document, its base-14 fonts (never
// embedded) and the images loaded into it. Every libharu failure becomes a
// std::runtime_error: the error handler only records, and each call is
// checked afterwards, because unwinding through the C library is not safe.
class Documento {
public:
    Documento();
    ~Documento();
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;

    HPDF_Doc hpdf() const { return doc_; }

    HPDF_Font fonte(const QString& nome);
    // Width in points of Windows-1252 text in one font and size.
    double largura(const QByteArray& texto, const QString& fonte, double tamanho);
    double largura(char byte, const QString& fonte, double tamanho);
    // Width of each byte at size 1.
    const std::array<double, 256>& larguras(const QString& fonte) { return fonte_interna(fonte).larguras; }

    // The PNG at `caminho`, loaded once per document and decoded here
    // (png.h): libharu gets the pixels.
    HPDF_Image imagem(const QString& caminho);
    // PNG bytes already read, known in this document by `chave`.
    HPDF_Image imagem(const QString& chave, const QByteArray& png);
    // An image already compressed for the page (png.h): its bytes go into
    // the file as they are.
    HPDF_Image imagem(const QString& chave, const ImagemComprimida& comprimida);

    HPDF_Page nova_pagina(double largura, double altura);

    // The finished file's bytes.
    QByteArray gravar();

    // Throws when `estado` or the recorded error says a call failed.
    void verificar(HPDF_STATUS estado, const char* operacao);
    void verificar_objeto(const void* objeto, const char* operacao);
    // Clears a recorded failure that is not to be reported (clean-up calls).
    void esquecer_erro() noexcept;

private:
    struct Fonte {
        HPDF_Font hpdf = nullptr;
        std::array<double, 256> larguras{}; // per point of size
    };
    const Fonte& fonte_interna(const QString& nome);
    [[noreturn]] void falhar(const char* operacao, HPDF_STATUS devolvido = HPDF_OK);

    HPDF_Doc doc_ = nullptr;
    HPDF_STATUS erro_ = HPDF_OK;
    HPDF_STATUS detalhe_ = HPDF_OK;
    std::map<QString, Fonte> fontes_;
    // The fonts asked for last, known by the very string they were asked
    // with: text asks for the same few (a face and its bold) over and over,
    // each time with the style's own string. The copies keep those strings
    // alive, so an address seen here is never another name's.
    struct Atalho {
        QString nome;
        const Fonte* fonte = nullptr;
    };
    std::array<Atalho, 4> atalhos_;
    size_t proximo_atalho_ = 0;
    std::map<QString, HPDF_Image> imagens_;

    HPDF_Image plano_comprimido(int largura, int altura, bool cinza, const QByteArray& dados);

    friend void HPDF_STDCALL registrar_erro_hpdf(HPDF_STATUS, HPDF_STATUS, void*);
};

} // namespace qpc::pdf
