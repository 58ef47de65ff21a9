// Streams compressed before libharu writes the file: the file holds the same
// objects with the same contents once inflated, and the document, once the
// compression has ended, writes exactly as libharu alone writes it.

#include "certificate/pdf/compressao.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <set>
#include <string>

using qpc::pdf::CompressaoAntecipada;

namespace {

// Pages with texts and lines, an image with a soft mask, and a page with
// nothing drawn (an empty stream).
HPDF_Doc documento(int paginas)
{
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Font f = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    std::string cor, alfa;
    for (int i = 0; i < 40 * 30; ++i) {
        cor += {static_cast<char>(i % 251), static_cast<char>(i / 7), static_cast<char>(200)};
        alfa += static_cast<char>(i % 3 ? 255 : 0);
    }
    HPDF_Image img = HPDF_LoadRawImageFromMem(doc, reinterpret_cast<const HPDF_BYTE*>(cor.data()), 40, 30,
                                              HPDF_CS_DEVICE_RGB, 8);
    HPDF_Image_AddSMask(img, HPDF_LoadRawImageFromMem(doc, reinterpret_cast<const HPDF_BYTE*>(alfa.data()),
                                                      40, 30, HPDF_CS_DEVICE_GRAY, 8));
    for (int p = 0; p < paginas; ++p) {
        HPDF_Page pg = HPDF_AddPage(doc);
        HPDF_Page_DrawImage(pg, img, 40, 700, 80, 60);
        HPDF_Page_BeginText(pg);
        HPDF_Page_SetFontAndSize(pg, f, 10);
        for (int i = 0; i < 300; ++i)
            HPDF_Page_TextOut(pg, 50 + static_cast<float>(i % 4) * 80, 680 - static_cast<float>(i / 4) * 8,
                              std::to_string(i * 100 + p).c_str());
        HPDF_Page_EndText(pg);
        for (int i = 0; i < 50; ++i) {
            HPDF_Page_MoveTo(pg, 40, static_cast<float>(100 + i * 9));
            HPDF_Page_LineTo(pg, 360, static_cast<float>(100 + i * 9));
        }
        HPDF_Page_Stroke(pg);
    }
    HPDF_AddPage(doc);
    return doc;
}

std::string gravar(HPDF_Doc doc)
{
    EXPECT_EQ(HPDF_SaveToStream(doc), HPDF_STATUS{HPDF_OK});
    // Read from the start, also when the document was written before.
    HPDF_ResetStream(doc);
    std::string bytes(HPDF_GetStreamSize(doc), '\0');
    auto n = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &n);
    return bytes;
}

std::string inflar(const std::string& comprimido)
{
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    std::string saida;
    char bloco[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.data()));
    z.avail_in = static_cast<uInt>(comprimido.size());
    int estado = Z_OK;
    while (estado == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        estado = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, sizeof bloco - z.avail_out);
    }
    EXPECT_EQ(estado, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the compressed data";
    inflateEnd(&z);
    return saida;
}

struct Objeto {
    std::string dicionario;
    std::string dados; // the stream, inflated when the dictionary says it is compressed
    bool operator==(const Objeto& o) const { return dicionario == o.dicionario && dados == o.dados; }
};

// The file's objects by number, without the lengths of its streams (which
// depend on how they were compressed).
std::map<int, Objeto> objetos(const std::string& pdf)
{
    std::map<int, Objeto> todos;
    std::set<int> comprimentos;
    const std::string abre = " 0 obj\012", fecha = "\012endobj\012", inicio = ">>\012stream\015\012";
    for (size_t p = pdf.find(abre); p != std::string::npos; p = pdf.find(abre, p)) {
        const size_t linha = pdf.rfind('\012', p) + 1;
        const int numero = std::stoi(pdf.substr(linha, p - linha));
        const size_t corpo = p + abre.size();
        const size_t fim = pdf.find(fecha, corpo);
        const std::string texto = pdf.substr(corpo, fim - corpo);
        Objeto o;
        const size_t s = texto.find(inicio);
        if (s == std::string::npos) {
            o.dicionario = texto;
        } else {
            o.dicionario = texto.substr(0, s + 2);
            const size_t dados = s + inicio.size();
            const std::string bruto = texto.substr(dados, texto.rfind("\012endstream") - dados);
            const bool comprimido = o.dicionario.find("/FlateDecode") != std::string::npos;
            o.dados = comprimido && !bruto.empty() ? inflar(bruto) : bruto;
            const size_t l = o.dicionario.find("/Length ");
            if (l != std::string::npos)
                comprimentos.insert(std::stoi(o.dicionario.substr(l + 8)));
        }
        todos[numero] = o;
        p = fim;
    }
    for (int n : comprimentos)
        todos.erase(n);
    return todos;
}

} // namespace

TEST(CompressaoAntecipada, TheFileHoldsTheSameObjectsAndTheDocumentIsLeftAsDrawn)
{
    // A short document, compressed by this thread alone, and a long one,
    // whose pages are shared among threads.
    for (const int paginas : {2, 40}) {
        SCOPED_TRACE(std::to_string(paginas) + " pages");
        HPDF_Doc sozinho = documento(paginas);
        const std::string libharu = gravar(sozinho);
        HPDF_Free(sozinho);

        HPDF_Doc doc = documento(paginas);
        std::string antecipado;
        {
            const CompressaoAntecipada compressao(doc);
            antecipado = gravar(doc);
        }
        const std::string de_novo = gravar(doc);
        HPDF_Free(doc);

        const auto esperados = objetos(libharu);
        const auto lidos = objetos(antecipado);
        // Pages, contents, images, fonts and the catalogue.
        ASSERT_GT(esperados.size(), 10u);
        EXPECT_EQ(lidos.size(), esperados.size());
        for (const auto& [numero, o] : esperados) {
            SCOPED_TRACE("objeto " + std::to_string(numero));
            ASSERT_TRUE(lidos.count(numero));
            EXPECT_EQ(lidos.at(numero).dicionario, o.dicionario);
            EXPECT_TRUE(lidos.at(numero).dados == o.dados);
        }
        EXPECT_NE(antecipado, libharu) << "nothing was compressed beforehand";
        EXPECT_TRUE(de_novo == libharu) << "the document was not left as drawn";
    }
}
