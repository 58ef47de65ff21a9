#pragma once

#include "certificate/pdf/elemento.h"
#include "certificate/pdf/estilo.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qpc::pdf {

// A block of cells, counted from 0; a negative index counts from the end
// (-1 is the last column or row).
struct Faixa {
    int coluna0 = 0;
    int linha0 = 0;
    int coluna1 = -1;
    int linha1 = -1;
};

enum class Vertical { topo, meio, base };
enum class Lado { esquerda, direita, cima, baixo };

// A grid of cells. Columns have fixed widths or share what the frame leaves;
// rows have fixed heights or grow with their content, so text wraps inside
// its column. A table taller than the room left splits between rows and
// repeats its first `repetir_linhas` rows on the next page.
class Tabela : public Elemento {
public:
    // A cell holds plain text (set in the table's text style, aligned as the
    // cell), the same already in Windows-1252, or any element.
    struct TextoWinAnsi {
        std::string bytes;
    };
    using Conteudo = std::variant<QString, ElementoPtr, TextoWinAnsi>;

    // Takes the cells over: `linhas` is emptied row by row as the table
    // fills, so a long table never lives twice.
    explicit Tabela(std::vector<std::vector<Conteudo>> linhas,
                    std::vector<std::optional<double>> larguras = {},
                    std::vector<std::optional<double>> alturas = {});

    // Formatting commands, applied in the order given.
    Tabela& unir(const Faixa& f);
    Tabela& alinhar(const Faixa& f, Alinhamento a);
    Tabela& alinhar_vertical(const Faixa& f, Vertical v);
    Tabela& espacamento(const Faixa& f, Lado lado, double valor);
    Tabela& linha_abaixo(const Faixa& f, double espessura);
    Tabela& linha_acima(const Faixa& f, double espessura);
    Tabela& grade(double espessura);
    Tabela& caixa(double espessura);
    Tabela& posicionar(Posicao p);
    Tabela& repetir_linhas(int n);
    Tabela& estilo_texto(const Estilo& e);

    int colunas() const { return colunas_; }
    int linhas() const { return cabeca_ + (fim_ - inicio_); }

    Tamanho dispor(Documento& doc, double largura) override;
    // Whether the cell's content, with its paddings, is taller than the rows
    // it stands in (only rows of a fixed height can be), at the last layout.
    bool transborda(int linha, int coluna) const;
    std::vector<ElementoPtr> dividir(Documento& doc, double largura, double altura) override;
    void desenhar(Tela& tela, double x, double y_topo) const override;
    Posicao posicao() const override { return posicao_; }

private:
    // How cells are set; the few distinct ones are shared by all cells.
    struct Formato {
        Alinhamento horizontal = Alinhamento::esquerda;
        Vertical vertical = Vertical::meio;
        double esp[4] = {6, 6, 3, 3}; // left, right, top, bottom
        double abaixo = 0;
        double acima = 0;
        bool operator==(const Formato& o) const;
    };
    struct Celula {
        // Windows-1252, converted once; a short text (a result's number)
        // is kept inside the cell, with no allocation of its own.
        std::string texto;
        QByteArray bytes() const
        {
            return QByteArray::fromRawData(texto.data(), static_cast<qsizetype>(texto.size()));
        }
        ElementoPtr conteudo;      // an element; null for text, which is laid out when needed
        Tamanho tamanho;           // content, from the last layout
        double largura_texto = -1; // text measured as one line at the last layout; -1: not one line
        int formato = 0;           // in `Dados::formatos`
        int span_colunas = 1;
        int span_linhas = 1;
        bool coberta = false; // inside another cell's span
    };

    // Rows are shared between a table and the pieces it splits into, with
    // their heights cached for one set of column widths, so that a long
    // table splits page after page without laying itself out again. A piece
    // is the first `cabeca_` rows followed by rows [inicio_, fim_).
    struct LinhaT {
        std::vector<Celula> celulas;
        std::optional<double> altura; // fixed height
        double calculada = -1;        // from content, for `Dados::chave`
    };
    struct Dados {
        std::vector<LinhaT> linhas;
        std::vector<Formato> formatos{Formato()};
        std::vector<double> chave;
        std::vector<double> acumulada; // heights of the rows before each row, for `chave`
        bool span_linhas = false;
    };

    int indice(int r) const { return r < cabeca_ ? r : inicio_ + (r - cabeca_); }
    Celula& cel(int r, int c) { return dados_->linhas[indice(r)].celulas[c]; }
    const Celula& cel(int r, int c) const { return dados_->linhas[indice(r)].celulas[c]; }
    const LinhaT& linha(int r) const { return dados_->linhas[indice(r)]; }
    const Formato& formato(const Celula& c) const { return dados_->formatos[c.formato]; }
    double altura_base(int r) const;

    template <typename F> Tabela& formatar(const Faixa& f, F&& acao);
    double largura_minima(Documento& doc, const Celula& c, double disponivel) const;
    double altura_conteudo(Documento& doc, Celula& c, double largura) const;
    double largura_celula(const Celula& c, int coluna) const;
    double largura_span(int coluna, int n) const;
    double altura_span(int linha, int n) const;
    bool span_cruza(int fronteira) const;
    std::shared_ptr<Tabela> pedaco(int cabeca, int inicio, int fim) const;
    void medir_linhas(Documento& doc);
    Estilo estilo_celula(const Celula& c) const;

    int colunas_ = 0;
    std::shared_ptr<Dados> dados_;
    int cabeca_ = 0;
    int inicio_ = 0;
    int fim_ = 0;
    std::vector<std::optional<double>> larguras_;
    Estilo estilo_texto_;
    double grade_ = 0;
    double caixa_ = 0;
    Posicao posicao_ = Posicao::centro;
    int repetir_ = 0;

    // The last layout; row heights are kept only for a table whose cells
    // span rows (the others read them from the shared rows).
    std::vector<double> col_largura_;
    std::vector<double> lin_altura_;
};

} // namespace qpc::pdf
