/*
 * Builds one PDF through libharu and hands back its bytes, caching fonts by name and images by key
 * so that repeated use adds nothing new to the document. Failures travel in two steps: libharu's
 * handler stores the code in the object, and the check after the call turns it into an exception
 * and clears it. Images arrive as PNG, decoded to pixels here, or as planes already compressed,
 * and both routes share one cache. Fonts and images are handles inside the libharu document, so
 * they last only as long as it does.
 */
#include "certificate/pdf/documento.h"

#include "certificate/pdf/compressao.h"
#include "certificate/pdf/png.h"

#include <QFile>

#include <cstdio>
#include <cstring>

#include <stdexcept>

namespace qpc::pdf {

// Keeps the first failure only, since later ones raised before the next check are often its
// consequences. The `dados` pointer is the Documento that was passed to HPDF_New.
void HPDF_STDCALL registrar_erro_hpdf(HPDF_STATUS erro, HPDF_STATUS detalhe, void* dados)
{
    auto* doc = static_cast<Documento*>(dados);
    if (doc->erro_ == HPDF_OK) {
        doc->erro_ = erro;
        doc->detalhe_ = detalhe;
    }
}

namespace {

// The compressed plane's filter, written into its dictionary: libharu
// itself would compress the bytes again. Its rows are PNG-filtered, as
// many samples across as the image is wide.
HPDF_STATUS escrever_filtro_png(HPDF_Dict dict, HPDF_Stream stream)
{
    // Runs while the file is being written, so the values come from the dictionary that
    // `plano_comprimido` filled. An RGB plane 200 pixels wide gives /Colors 3 /Columns 200; a grey
    // plane or a mask gives /Colors 1.
    const auto* largura = static_cast<HPDF_Number>(HPDF_Dict_GetItem(dict, "Width", HPDF_OCLASS_NUMBER));
    const auto* espaco = static_cast<HPDF_Name>(HPDF_Dict_GetItem(dict, "ColorSpace", HPDF_OCLASS_NAME));
    if (!largura || !espaco)
        return HPDF_INVALID_OBJECT;
    const int cores = std::strcmp(espaco->value, "DeviceRGB") == 0 ? 3 : 1;
    char texto[128];
    std::snprintf(texto, sizeof texto,
                  "/Filter /FlateDecode\012/DecodeParms << /Predictor 15 /Colors %d /BitsPerComponent 8 "
                  "/Columns %d >>\012",
                  cores, static_cast<int>(largura->value));
    return HPDF_Stream_WriteStr(stream, texto);
}

QString descrever(HPDF_STATUS erro)
{
    switch (erro) {
    case HPDF_FAILD_TO_ALLOC_MEM:
        return "memória insuficiente";
    case HPDF_INVALID_PNG_IMAGE:
    case HPDF_UNSUPPORTED_FUNC:
        return "imagem PNG não suportada";
    case HPDF_INVALID_FONT_NAME:
        return "fonte desconhecida";
    case HPDF_PAGE_OUT_OF_RANGE:
        return "valor fora do intervalo aceito pela página";
    default:
        // Empty tells `falhar` to print the numeric code instead.
        return QString();
    }
}

} // namespace

Documento::Documento()
{
    // libharu keeps `this` for the handler, so the object must stay at one address; copying is
    // deleted for the same reason.
    doc_ = HPDF_New(registrar_erro_hpdf, this);
    if (!doc_)
        throw std::runtime_error("Erro ao gerar o PDF: memória insuficiente");
    // Set before any page or image exists, because libharu picks a stream's filter from this mode
    // when it creates the stream.
    verificar(HPDF_SetCompressionMode(doc_, HPDF_COMP_ALL), "compressão");
}

Documento::~Documento()
{
    HPDF_Free(doc_);
}

void Documento::falhar(const char* operacao, HPDF_STATUS devolvido)
{
    // Some calls return a failure without raising it (compression in a
    // libharu built without zlib): then the returned status is the news.
    HPDF_STATUS erro = erro_ != HPDF_OK ? erro_ : devolvido;
    if (erro == HPDF_OK)
        erro = HPDF_GetError(doc_);
    const HPDF_STATUS detalhe = detalhe_;
    // Both records, here and in libharu, are cleared before throwing; otherwise the next check
    // would report this failure again under another operation's name.
    erro_ = HPDF_OK;
    detalhe_ = HPDF_OK;
    HPDF_ResetError(doc_);
    QString texto = QString("Erro ao gerar o PDF (%1): ").arg(QString::fromUtf8(operacao));
    const QString descricao = descrever(erro);
    // Four hexadecimal digits at least, padded with zeros: 0x25 is shown as 0x0025.
    texto += descricao.isEmpty() ? QString("código 0x%1").arg(erro, 4, 16, QChar('0')) : descricao;
    if (detalhe != HPDF_OK)
        texto += QString(", detalhe %1").arg(detalhe);
    throw std::runtime_error(texto.toStdString());
}

void Documento::verificar(HPDF_STATUS estado, const char* operacao)
{
    // The recorded error counts even when `estado` is HPDF_OK, so calls that return a value
    // instead of a status can be checked by passing HPDF_OK.
    if (estado != HPDF_OK || erro_ != HPDF_OK)
        falhar(operacao, estado);
}

void Documento::esquecer_erro() noexcept
{
    erro_ = HPDF_OK;
    detalhe_ = HPDF_OK;
    HPDF_ResetError(doc_);
}

void Documento::verificar_objeto(const void* objeto, const char* operacao)
{
    if (!objeto || erro_ != HPDF_OK)
        falhar(operacao);
}

// Looks first among the recent strings, comparing address and length but no characters, then in
// the map by content. Map entries never move, so the pointers kept in `atalhos_` stay valid as
// fonts are added.
const Documento::Fonte& Documento::fonte_interna(const QString& nome)
{
    for (const Atalho& a : atalhos_)
        if (a.fonte && a.nome.constData() == nome.constData() && a.nome.size() == nome.size())
            return *a.fonte;
    auto it = fontes_.find(nome);
    if (it == fontes_.end()) {
        Fonte f;
        f.hpdf = HPDF_GetFont(doc_, nome.toLatin1().constData(), "WinAnsiEncoding");
        verificar_objeto(f.hpdf, "fonte");
        // libharu measures in thousandths of the font size: a byte 667 wide is stored as 0.667 and
        // takes 6.67 points at size 10. Byte 0 is skipped and keeps width zero.
        for (int b = 1; b < 256; ++b) {
            const HPDF_BYTE byte = static_cast<HPDF_BYTE>(b);
            f.larguras[b] = HPDF_Font_TextWidth(f.hpdf, &byte, 1).width / 1000.0;
        }
        // The width calls return no status, so one check after the loop catches a failure in any
        // of them, before the font enters the map.
        verificar(HPDF_OK, "largura da fonte");
        it = fontes_.emplace(nome, f).first;
    }
    // The four slots are refilled in turn, a fifth string replacing the first. Equal names held in
    // different strings take a slot each.
    atalhos_[proximo_atalho_] = {nome, &it->second};
    proximo_atalho_ = (proximo_atalho_ + 1) % atalhos_.size();
    return it->second;
}

HPDF_Font Documento::fonte(const QString& nome)
{
    return fonte_interna(nome).hpdf;
}

double Documento::largura(const QByteArray& texto, const QString& fonte, double tamanho)
{
    const auto& l = fonte_interna(fonte).larguras;
    double soma = 0;
    // Where char is signed, byte 0xE9 would be index -23; the cast makes it 233.
    for (const char c : texto)
        soma += l[static_cast<unsigned char>(c)];
    return soma * tamanho;
}

double Documento::largura(char byte, const QString& fonte, double tamanho)
{
    return fonte_interna(fonte).larguras[static_cast<unsigned char>(byte)] * tamanho;
}

// The path is also the cache key, so a file that changes after its first load is not read again
// for this document.
HPDF_Image Documento::imagem(const QString& caminho)
{
    auto it = imagens_.find(caminho);
    if (it != imagens_.end())
        return it->second;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString("Não foi possível ler a imagem %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    return imagem(caminho, arquivo.readAll());
}

HPDF_Image Documento::imagem(const QString& chave, const QByteArray& png)
{
    auto it = imagens_.find(chave);
    if (it != imagens_.end())
        return it->second;
    // Decoded once, here: libharu is handed the pixels, never a file it
    // would decode again (and could crash on).
    ImagemPdf pixels;
    try {
        pixels = decodificar_para_pdf(png);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(QString("Não foi possível ler a imagem %1: %2")
                                     .arg(chave, QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    const auto largura = static_cast<HPDF_UINT>(pixels.largura);
    const auto altura = static_cast<HPDF_UINT>(pixels.altura);
    HPDF_Image h = HPDF_LoadRawImageFromMem(doc_, pixels.cor.data(), largura, altura,
                                            pixels.cinza ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB, 8);
    verificar_objeto(h, "imagem");
    if (!pixels.alfa.empty()) {
        HPDF_Image mascara =
            HPDF_LoadRawImageFromMem(doc_, pixels.alfa.data(), largura, altura, HPDF_CS_DEVICE_GRAY, 8);
        verificar_objeto(mascara, "imagem");
        verificar(HPDF_Image_AddSMask(h, mascara), "imagem");
    }
    // Stored only once the mask is attached, so a failure halfway never leaves an incomplete image
    // in the cache.
    imagens_.emplace(chave, h);
    return h;
}

HPDF_Image Documento::plano_comprimido(int largura, int altura, bool cinza, const QByteArray& dados)
{
    HPDF_Dict d = HPDF_DictStream_New(doc_->mmgr, doc_->xref);
    verificar_objeto(d, "imagem");
    // libharu recognises an image by this class bit, and HPDF_Image_AddSMask refuses a dictionary
    // without it.
    d->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    // Statuses are added up because HPDF_OK is zero: one check then covers all six entries, though
    // the sum itself is not a meaningful code if several fail.
    HPDF_STATUS estado = HPDF_Dict_AddName(d, "Type", "XObject");
    estado += HPDF_Dict_AddName(d, "Subtype", "Image");
    estado += HPDF_Dict_AddName(d, "ColorSpace", cinza ? "DeviceGray" : "DeviceRGB");
    estado += HPDF_Dict_AddNumber(d, "Width", static_cast<HPDF_INT32>(largura));
    estado += HPDF_Dict_AddNumber(d, "Height", static_cast<HPDF_INT32>(altura));
    estado += HPDF_Dict_AddNumber(d, "BitsPerComponent", 8);
    verificar(estado, "imagem");
    d->write_fn = escrever_filtro_png;
    verificar(HPDF_Stream_Write(d->stream, reinterpret_cast<const HPDF_BYTE*>(dados.constData()),
                                static_cast<HPDF_UINT>(dados.size())),
              "imagem");
    return d;
}

HPDF_Image Documento::imagem(const QString& chave, const ImagemComprimida& comprimida)
{
    auto it = imagens_.find(chave);
    if (it != imagens_.end())
        return it->second;
    HPDF_Image h = plano_comprimido(comprimida.largura, comprimida.altura, comprimida.cinza, comprimida.cor);
    if (!comprimida.alfa.isEmpty())
        verificar(HPDF_Image_AddSMask(
                      h, plano_comprimido(comprimida.largura, comprimida.altura, true, comprimida.alfa)),
                  "imagem");
    imagens_.emplace(chave, h);
    return h;
}

HPDF_Page Documento::nova_pagina(double largura, double altura)
{
    HPDF_Page p = HPDF_AddPage(doc_);
    verificar_objeto(p, "página");
    verificar(HPDF_Page_SetWidth(p, static_cast<HPDF_REAL>(largura)), "página");
    verificar(HPDF_Page_SetHeight(p, static_cast<HPDF_REAL>(altura)), "página");
    return p;
}

QByteArray Documento::gravar()
{
    {
        const CompressaoAntecipada compressao(doc_);
        verificar(HPDF_SaveToStream(doc_), "gravação");
    }
    // From the file's first byte, also when the document was written before
    // (libharu leaves its reading where the last reading ended).
    verificar(HPDF_ResetStream(doc_), "gravação");
    const HPDF_UINT32 total = HPDF_GetStreamSize(doc_);
    QByteArray dados(static_cast<int>(total), Qt::Uninitialized);
    // Goes in as the number of bytes wanted and comes back as the number read, which is what
    // separates a complete read from a short one below.
    HPDF_UINT32 lidos = total;
    const HPDF_STATUS estado = HPDF_ReadFromStream(doc_, reinterpret_cast<HPDF_BYTE*>(dados.data()), &lidos);
    // The memory stream reports its end as an error even when it handed over
    // every byte asked for.
    if (estado == HPDF_STREAM_EOF && lidos == total) {
        erro_ = HPDF_OK;
        HPDF_ResetError(doc_);
    } else {
        verificar(estado, "gravação");
    }
    if (lidos != total)
        throw std::runtime_error("Erro ao gerar o PDF (gravação): arquivo incompleto");
    return dados;
}

} // namespace qpc::pdf
