/*
 * Sets text into lines by measured widths. Runs become words in `medir`, once per paragraph;
 * `dispor` cuts words that are too wide and gathers words into lines. `dividir` and `desenhar`
 * work from the lines of the latest `dispor`, so it has to run before them. Lines hold index
 * ranges into `palavras_`, so that list must not change between layout and drawing. The
 * `linha_unica` functions give a single word the same measures without building a paragraph.
 */
#include "certificate/pdf/paragrafo.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/tela.h"
#include "certificate/pdf/winansi.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qpc::pdf {

namespace {

// Room below the baseline, as a share of the font size (Helvetica's
// descender is about 0.21 of the size).
constexpr double descida = 0.2;
// Slack for rounding in summed widths, so that text exactly as wide as its space is not wrapped.
constexpr double folga = 1e-6;

bool e_branco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

Paragrafo::Paragrafo(const QString& marcacao, const Estilo& estilo)
    : estilo_(estilo), trechos_(interpretar_marcacao(marcacao, estilo.tamanho))
{
}

// Takes words already measured, so `medido_` starts true and `medir` does not run over the empty
// `trechos_`.
Paragrafo::Paragrafo(const Estilo& estilo, std::vector<Palavra> palavras, bool justificar_ultima)
    : estilo_(estilo), palavras_(std::move(palavras)), medido_(true), justificar_ultima_(justificar_ultima)
{
}

std::shared_ptr<Paragrafo> Paragrafo::texto_simples(const QString& texto, const Estilo& estilo)
{
    // Empty mark-up yields no runs; the text is then added directly as a run, so a "<" or "&" in
    // it is not parsed.
    auto p = std::make_shared<Paragrafo>(QString(), estilo);
    if (!texto.isEmpty())
        p->trechos_.push_back({texto, false, estilo.tamanho, false});
    return p;
}

std::optional<Paragrafo::LinhaUnica> Paragrafo::linha_unica(Documento& doc, const QByteArray& winansi,
                                                            const Estilo& estilo, double largura)
{
    if (winansi.isEmpty())
        return LinhaUnica();
    // Widths are per unit of font size: 0.5 at size 10 gives 5 points.
    const auto& larguras = doc.larguras(estilo.fonte);
    double soma = 0;
    for (const char c : winansi) {
        if (e_branco(c))
            return std::nullopt;
        soma += larguras[static_cast<unsigned char>(c)] * estilo.tamanho;
    }
    if (soma > largura + folga)
        return std::nullopt;
    return linha_unica_medida(estilo, soma);
}

Paragrafo::LinhaUnica Paragrafo::linha_unica_medida(const Estilo& estilo, double largura_texto)
{
    LinhaUnica l;
    l.largura = largura_texto;
    // As `dispor` sets a line whose largest size is the style's own.
    l.altura = estilo.entrelinha * estilo.tamanho / estilo.tamanho;
    // With `entrelinha` 12 at size 10 the line is 12 high and its baseline lies 12 - 0.2 * 10 = 10
    // below the top.
    l.base = l.altura - descida * estilo.tamanho;
    return l;
}

void Paragrafo::desenhar_linha_unica(Tela& tela, const QByteArray& winansi, const LinhaUnica& l,
                                     const Estilo& estilo, Alinhamento alinhamento, double largura, double x,
                                     double y_topo)
{
    if (winansi.isEmpty())
        return;
    double inicio = x;
    // Left and justified text both start at `x`, as a lone word has no gaps to stretch.
    if (alinhamento == Alinhamento::centro)
        inicio += (largura - l.largura) / 2;
    else if (alinhamento == Alinhamento::direita)
        inicio += largura - l.largura;
    tela.texto(inicio, y_topo - l.base, estilo.fonte, estilo.tamanho, winansi);
}

void Paragrafo::medir(Documento& doc)
{
    if (medido_)
        return;
    medido_ = true;
    Palavra atual;
    double espaco = 0;
    // Ends the word in progress and gives it the blank seen before it. With no text gathered it
    // adds nothing, so a row of blanks counts as one and the last of them sets the width.
    auto fechar = [&] {
        if (!atual.partes.empty()) {
            atual.espaco = espaco;
            palavras_.push_back(std::move(atual));
        }
        atual = Palavra();
    };
    for (const Trecho& t : trechos_) {
        if (t.quebra) {
            fechar();
            Palavra q;
            q.quebra = true;
            palavras_.push_back(q);
            espaco = 0;
            continue;
        }
        // The font's widths once per run of text, and a word's bytes added
        // at once: the standard texts are long. Each width is still added
        // byte by byte, so the sums are those of the page as ever.
        const std::array<double, 256>& larguras = doc.larguras(fonte(t.negrito));
        const QByteArray bytes = para_winansi(t.texto);
        const char* c = bytes.constData();
        const char* const fim = c + bytes.size();
        while (c != fim) {
            if (e_branco(*c)) {
                fechar();
                // Set after `fechar`, because this blank belongs to the next word and not to the
                // one just ended.
                espaco = larguras[static_cast<unsigned char>(' ')] * t.tamanho;
                ++c;
                continue;
            }
            // A word goes on across runs until a blank or a break: with only its middle letter
            // bold, "abc" is one word of three fragments.
            if (atual.partes.empty() || atual.partes.back().negrito != t.negrito ||
                atual.partes.back().tamanho != t.tamanho)
                atual.partes.push_back({QByteArray(), t.negrito, t.tamanho, 0});
            Fragmento& parte = atual.partes.back();
            const char* const inicio = c;
            for (; c != fim && !e_branco(*c); ++c) {
                const double w = larguras[static_cast<unsigned char>(*c)] * t.tamanho;
                parte.largura += w;
                atual.largura += w;
            }
            parte.texto.append(inicio, c - inicio);
        }
    }
    fechar();
}

std::vector<Paragrafo::Palavra> Paragrafo::partir(Documento& doc, const Palavra& p, double largura) const
{
    // A word wider than the line is cut between characters so that it never
    // runs past the frame or a table cell.
    std::vector<Palavra> pedacos(1);
    pedacos[0].espaco = p.espaco;
    pedacos[0].colada = p.colada;
    for (const Fragmento& f : p.partes) {
        const QString nome = fonte(f.negrito);
        for (const char c : f.texto) {
            const double w = doc.largura(c, nome, f.tamanho);
            // A piece takes at least one character, even one wider than the line, so none is
            // empty. At width 10 with characters 4 wide, "abcde" becomes "ab", "cd" and "e".
            if (pedacos.back().largura + w > largura + folga && !pedacos.back().partes.empty()) {
                Palavra nova;
                nova.colada = true;
                pedacos.push_back(nova);
            }
            Palavra& atual = pedacos.back();
            if (atual.partes.empty() || atual.partes.back().negrito != f.negrito ||
                atual.partes.back().tamanho != f.tamanho)
                atual.partes.push_back({QByteArray(), f.negrito, f.tamanho, 0});
            atual.partes.back().texto += c;
            atual.partes.back().largura += w;
            atual.largura += w;
        }
    }
    return pedacos;
}

Tamanho Paragrafo::dispor(Documento& doc, double largura)
{
    medir(doc);
    largura_ = largura;
    linhas_.clear();

    // The pieces replace the word for good. In a later, wider layout they join up again, as
    // `colada` puts no blank between them.
    for (size_t i = 0; i < palavras_.size(); ++i)
        if (!palavras_[i].quebra && palavras_[i].largura > largura + folga) {
            auto pedacos = partir(doc, palavras_[i], largura);
            if (pedacos.size() > 1) {
                palavras_.erase(palavras_.begin() + static_cast<long>(i));
                palavras_.insert(palavras_.begin() + static_cast<long>(i), pedacos.begin(), pedacos.end());
                i += pedacos.size() - 1;
            }
        }

    Linha atual;
    bool vazia = true;
    auto fechar = [&](int fim, bool forcada) {
        atual.fim = fim;
        atual.forcada = forcada;
        double maior = 0;
        for (int k = atual.inicio; k < atual.fim; ++k)
            for (const Fragmento& f : palavras_[k].partes)
                maior = std::max(maior, f.tamanho);
        if (maior == 0)
            maior = estilo_.tamanho;
        // The height grows with the largest size: style size 10, `entrelinha` 12 and a fragment of
        // 15 give a height of 18 and a baseline 15 down.
        atual.altura = estilo_.entrelinha * maior / estilo_.tamanho;
        atual.base = atual.altura - descida * maior;
        linhas_.push_back(atual);
        atual = Linha();
        // The next line starts after a forced break, whose entry belongs to no line.
        atual.inicio = fim + (forcada ? 1 : 0);
        vazia = true;
    };

    const int n = static_cast<int>(palavras_.size());
    for (int i = 0; i < n; ++i) {
        const Palavra& p = palavras_[i];
        if (p.quebra) {
            fechar(i, true);
            continue;
        }
        const double lacuna = vazia || p.colada ? 0 : p.espaco;
        // The first word of a line is taken whatever its width, so an overlong one leaves no empty
        // line before it.
        if (!vazia && atual.largura + lacuna + p.largura > largura + folga) {
            fechar(i, false);
            atual.largura = p.largura;
        } else {
            atual.largura += lacuna + p.largura;
        }
        vazia = false;
    }
    // Closes the text left over. A final break also opens one more, empty line, so "a<br/>" takes
    // two lines, while no words at all give no lines and height 0.
    if (!vazia || (!linhas_.empty() && linhas_.back().forcada))
        fechar(n, false);

    double altura = 0;
    for (const Linha& l : linhas_)
        altura += l.altura;
    return {largura, altura};
}

double Paragrafo::largura_ocupada() const
{
    double w = 0;
    for (const Linha& l : linhas_)
        w = std::max(w, l.largura);
    return w;
}

// Call it before a narrow `dispor` to measure whole words; once words are cut, it sees only their
// pieces.
double Paragrafo::largura_minima(Documento& doc)
{
    medir(doc);
    double w = 0;
    for (const Palavra& p : palavras_)
        w = std::max(w, p.largura);
    return w;
}

std::vector<ElementoPtr> Paragrafo::dividir(Documento&, double, double altura)
{
    double usada = 0;
    size_t k = 0;
    while (k < linhas_.size() && usada + linhas_[k].altura <= altura + folga)
        usada += linhas_[k++].altura;
    // Either no line fits or all of them do, so there is no split and the caller gets an empty
    // list.
    if (k == 0 || k >= linhas_.size())
        return {};
    const Linha& ultima = linhas_[k - 1];
    // Ends at `fim`, which leaves out a forced break at the split; the second part starts after
    // it, so the break is not set twice.
    std::vector<Palavra> antes(palavras_.begin(), palavras_.begin() + ultima.fim);
    std::vector<Palavra> depois(palavras_.begin() + linhas_[k].inicio, palavras_.end());
    // A piece that now opens a paragraph has nothing to be glued to. The list is empty when only
    // the line after a final break remained.
    if (!depois.empty())
        depois.front().colada = false;
    // The first part ends in mid-paragraph, so its last line is stretched like the others unless a
    // break ended it. The second part inherits the setting of the whole.
    const bool justificar = estilo_.alinhamento == Alinhamento::justificado && !ultima.forcada;
    auto a = std::shared_ptr<Paragrafo>(new Paragrafo(estilo_, std::move(antes), justificar));
    auto b = std::shared_ptr<Paragrafo>(new Paragrafo(estilo_, std::move(depois), justificar_ultima_));
    return {a, b};
}

void Paragrafo::desenhar(Tela& tela, double x, double y_topo) const
{
    Documento& doc = tela.documento();
    double topo = y_topo;
    for (size_t li = 0; li < linhas_.size(); ++li) {
        const Linha& l = linhas_[li];
        const double base = topo - l.base;
        topo -= l.altura;
        if (l.inicio >= l.fim)
            continue;

        double extra = 0;
        double inicio = x;
        const bool ultima = li + 1 == linhas_.size();
        switch (estilo_.alinhamento) {
        case Alinhamento::esquerda:
            break;
        case Alinhamento::centro:
            inicio += (largura_ - l.largura) / 2;
            break;
        case Alinhamento::direita:
            inicio += largura_ - l.largura;
            break;
        case Alinhamento::justificado:
            // The paragraph's real last line and lines ended by a break keep their natural blanks.
            if (!l.forcada && (!ultima || justificar_ultima_)) {
                int lacunas = 0;
                for (int k = l.inicio + 1; k < l.fim; ++k)
                    lacunas += palavras_[k].colada ? 0 : 1;
                if (lacunas > 0 && largura_ > l.largura)
                    extra = (largura_ - l.largura) / lacunas;
            }
            break;
        }

        // Consecutive words in one face and size go out as one string, so
        // the page holds whole lines of text rather than scattered words.
        QByteArray peca;
        bool peca_negrito = false;
        double peca_tamanho = 0;
        double peca_x = 0;
        auto soltar = [&] {
            if (!peca.isEmpty())
                tela.texto(peca_x, base, fonte(peca_negrito), peca_tamanho, peca);
            peca.clear();
        };
        double cx = inicio;
        for (int k = l.inicio; k < l.fim; ++k) {
            const Palavra& p = palavras_[k];
            double lacuna = 0;
            if (k > l.inicio && !p.colada)
                lacuna = p.espaco + extra;
            bool primeiro = true;
            for (const Fragmento& f : p.partes) {
                const bool mesma = !peca.isEmpty() && f.negrito == peca_negrito && f.tamanho == peca_tamanho;
                if (primeiro && lacuna > 0) {
                    const double branco = doc.largura(' ', fonte(f.negrito), f.tamanho);
                    // A plain space joins the words only when the gap matches the blank of this
                    // face and size; a stretched gap starts a new string at its own x.
                    if (mesma && extra == 0 && std::abs(lacuna - branco) < folga) {
                        peca += ' ';
                    } else {
                        soltar();
                    }
                    // Moves on even when the space went into the string, so `cx` stays at the
                    // place of the next text.
                    cx += lacuna;
                } else if (!mesma) {
                    soltar();
                }
                if (peca.isEmpty()) {
                    peca_x = cx;
                    peca_negrito = f.negrito;
                    peca_tamanho = f.tamanho;
                }
                peca += f.texto;
                cx += f.largura;
                primeiro = false;
            }
        }
        soltar();
    }
}

} // namespace qpc::pdf
