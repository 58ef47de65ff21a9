#pragma once

// Reads a produced PDF back with poppler: words with their boxes in PDF
// coordinates (points, y up from the bottom of the page), fonts, pixels.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <poppler-document.h>
#include <poppler-font.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <memory>
#include <optional>
#include <vector>

namespace qpc::teste {

struct PalavraLida {
    QString texto;
    double x0 = 0, x1 = 0; // left and right edges
    double y0 = 0, y1 = 0; // bottom and top of the box, from the page bottom
    QString fonte;
    double tamanho = 0;

    // The baseline, from the box's bottom and Helvetica's descender.
    double base() const { return y0 + 0.207 * tamanho; }
};

struct PaginaLida {
    std::vector<PalavraLida> palavras;

    QString texto() const
    {
        QStringList t;
        for (const auto& p : palavras)
            t << p.texto;
        return t.join(' ');
    }
    bool contem(const QString& frase) const { return achar(frase).has_value(); }

    // The words of `frase` in a row: the box from the first to the last.
    std::optional<PalavraLida> achar(const QString& frase, int ocorrencia = 0) const
    {
        const QStringList alvo = frase.split(' ', Qt::SkipEmptyParts);
        if (alvo.isEmpty())
            return std::nullopt;
        for (size_t i = 0; i + alvo.size() <= palavras.size(); ++i) {
            bool igual = true;
            for (int k = 0; k < alvo.size() && igual; ++k)
                igual = palavras[i + k].texto == alvo[k];
            if (igual && ocorrencia-- == 0) {
                PalavraLida r = palavras[i];
                const PalavraLida& u = palavras[i + alvo.size() - 1];
                r.texto = frase;
                r.x1 = u.x1;
                r.y0 = std::min(r.y0, u.y0);
                r.y1 = std::max(r.y1, u.y1);
                return r;
            }
        }
        return std::nullopt;
    }
    int vezes(const QString& frase) const
    {
        int n = 0;
        while (achar(frase, n))
            ++n;
        return n;
    }
};

class PdfLido {
public:
    explicit PdfLido(const QByteArray& dados) : bytes_(dados.begin(), dados.end())
    {
        doc_.reset(poppler::document::load_from_raw_data(bytes_.data(), static_cast<int>(bytes_.size())));
        if (!doc_)
            return;
        for (int i = 0; i < doc_->pages(); ++i) {
            std::unique_ptr<poppler::page> p(doc_->create_page(i));
            const double altura = p->page_rect().height();
            PaginaLida pag;
            for (const auto& caixa : p->text_list(poppler::page::text_list_include_font)) {
                const auto u = caixa.text().to_utf8();
                const auto r = caixa.bbox();
                pag.palavras.push_back({QString::fromUtf8(u.data(), static_cast<int>(u.size())), r.left(),
                                        r.right(), altura - r.bottom(), altura - r.top(),
                                        QString::fromStdString(caixa.get_font_name()),
                                        caixa.get_font_size()});
            }
            paginas.push_back(std::move(pag));
        }
    }
    bool valido() const { return doc_ != nullptr; }
    poppler::document& documento() { return *doc_; }

    // The page as an image at `dpi`.
    QImage imagem(int pagina, double dpi)
    {
        std::unique_ptr<poppler::page> p(doc_->create_page(pagina));
        poppler::page_renderer r;
        const poppler::image img = r.render_page(p.get(), dpi, dpi);
        QImage q(reinterpret_cast<const uchar*>(img.const_data()), img.width(), img.height(),
                 img.bytes_per_row(), QImage::Format_ARGB32);
        return q.copy();
    }

    std::vector<PaginaLida> paginas;

private:
    std::vector<char> bytes_;
    std::unique_ptr<poppler::document> doc_;
};

} // namespace qpc::teste
