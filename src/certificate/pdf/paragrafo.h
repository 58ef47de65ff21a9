#pragma once

#include "certificate/pdf/elemento.h"
#include "certificate/pdf/estilo.h"
#include "certificate/pdf/marcacao.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qpc::pdf {

// A flowing paragraph: words wrapped by their measured widths, set left,
// centred, right or justified, split between lines across pages.
class Paragrafo : public Elemento {
public:
    // Parses `marcacao` at once: malformed mark-up throws here.
    Paragrafo(const QString& marcacao, const Estilo& estilo);
    // Plain text, no mark-up.
    static std::shared_ptr<Paragrafo> texto_simples(const QString& texto, const Estilo& estilo);

    // Plain text that `texto_simples` sets as one word on one line of
    // `largura` (or empty text, no line at all), laid out and drawn the same
    // way without building the paragraph; nothing when the text needs the
    // whole layout (a blank inside, a word wider than the line).
    struct LinhaUnica {
        double largura = 0; // of the text
        double altura = 0;
        double base = 0; // baseline below the line's top
    };
    static std::optional<LinhaUnica> linha_unica(Documento& doc, const QByteArray& winansi,
                                                 const Estilo& estilo, double largura);
    // The same line for a text already measured at `largura_texto`.
    static LinhaUnica linha_unica_medida(const Estilo& estilo, double largura_texto);
    // Aligned by `alinhamento` rather than the style's own.
    static void desenhar_linha_unica(Tela& tela, const QByteArray& winansi, const LinhaUnica& linha,
                                     const Estilo& estilo, Alinhamento alinhamento, double largura, double x,
                                     double y_topo);

    void definir_alinhamento(Alinhamento a) { estilo_.alinhamento = a; }
    const Estilo& estilo() const { return estilo_; }

    Tamanho dispor(Documento& doc, double largura) override;
    std::vector<ElementoPtr> dividir(Documento& doc, double largura, double altura) override;
    void desenhar(Tela& tela, double x, double y_topo) const override;

    // The width of the widest line of the last layout.
    double largura_ocupada() const;
    // The longest unbreakable word, for tables that size their columns.
    double largura_minima(Documento& doc);

private:
    struct Fragmento {
        QByteArray texto; // Windows-1252
        bool negrito = false;
        double tamanho = 0;
        double largura = 0;
    };
    struct Palavra {
        std::vector<Fragmento> partes;
        double largura = 0;
        double espaco = 0;   // width of the blank before it
        bool colada = false; // piece of a word too long for a line: no blank before
        bool quebra = false; // forced line break, no text
    };
    struct Linha {
        int inicio = 0; // words [inicio, fim)
        int fim = 0;
        double largura = 0;
        double altura = 0;
        double base = 0; // baseline below the line's top
        bool forcada = false;
    };

    Paragrafo(const Estilo& estilo, std::vector<Palavra> palavras, bool justificar_ultima);
    void medir(Documento& doc);
    std::vector<Palavra> partir(Documento& doc, const Palavra& p, double largura) const;
    QString fonte(bool negrito) const { return negrito ? estilo_.fonte_negrito : estilo_.fonte; }

    Estilo estilo_;
    std::vector<Trecho> trechos_;
    std::vector<Palavra> palavras_;
    bool medido_ = false;
    bool justificar_ultima_ = false;
    std::vector<Linha> linhas_;
    double largura_ = 0;
};

} // namespace qpc::pdf
