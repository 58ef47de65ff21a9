/*
 * Lays out, splits and draws a table whose rows and formats sit in one shared Dados. dispor must
 * come first: it fixes the column widths and has medir_linhas measure the rows, and dividir,
 * transborda and desenhar read those results. dividir returns pieces that are ranges over the same
 * rows, so a long table is not copied or measured again for each page. Measurements are kept for a
 * set of column widths and nothing else, so cells and text style have to be set before the first
 * dispor.
 */
#include "certificate/pdf/tabela.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/paragrafo.h"
#include "certificate/pdf/tela.h"
#include "certificate/pdf/winansi.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

namespace qpc::pdf {

namespace {

// Slack for comparing sums of doubles, so that rounding alone does not make content count as too
// large.
constexpr double folga = 1e-6;

// A negative index counts from the end, and the result is held inside the table: with n = 5, -1
// gives 4, 9 gives 4 and -8 gives 0. With n = 0 it gives 0, so callers test for an empty table
// themselves.
int resolver(int i, int n)
{
    return std::clamp(i < 0 ? n + i : i, 0, std::max(n - 1, 0));
}

} // namespace

// formatar uses this to find a format it can reuse. A field added to Formato must be compared here
// too, or cells that differ in it would end up sharing one format.
bool Tabela::Formato::operator==(const Formato& o) const
{
    return horizontal == o.horizontal && vertical == o.vertical && std::equal(esp, esp + 4, o.esp) &&
           abaixo == o.abaixo && acima == o.acima;
}

Tabela::Tabela(std::vector<std::vector<Conteudo>> linhas, std::vector<std::optional<double>> larguras,
               std::vector<std::optional<double>> alturas)
    : dados_(std::make_shared<Dados>()), larguras_(std::move(larguras))
{
    for (const auto& l : linhas)
        colunas_ = std::max(colunas_, static_cast<int>(l.size()));
    // The widest row or the list of widths, whichever is longer, sets the column count. Shorter
    // rows are filled up with empty cells, and columns and rows given no size are left to be
    // worked out by the layout.
    colunas_ = std::max(colunas_, static_cast<int>(larguras_.size()));
    larguras_.resize(colunas_);
    alturas.resize(linhas.size());
    dados_->linhas.resize(linhas.size());
    for (size_t r = 0; r < linhas.size(); ++r) {
        LinhaT& l = dados_->linhas[r];
        l.altura = alturas[r];
        l.celulas.resize(colunas_);
        for (size_t c = 0; c < linhas[r].size(); ++c) {
            Celula& cel = l.celulas[c];
            if (auto* t = std::get_if<QString>(&linhas[r][c])) {
                para_winansi(*t, cel.texto);
            } else if (auto* w = std::get_if<TextoWinAnsi>(&linhas[r][c])) {
                cel.texto = std::move(w->bytes);
            } else {
                cel.conteudo = std::move(std::get<ElementoPtr>(linhas[r][c]));
            }
        }
        // Frees the source row as soon as it is converted, so a long table is not held twice in
        // full.
        linhas[r] = {};
    }
    fim_ = static_cast<int>(linhas.size());
}

// Cells hold an index into the shared list of formats, so a change to a block gives its cells
// another index and leaves the old format alone for cells outside it. A hundred cells sharing one
// format cost a single call of `acao` and at most one new entry.
template <typename F> Tabela& Tabela::formatar(const Faixa& f, F&& acao)
{
    if (linhas() == 0 || colunas_ == 0)
        return *this;
    const int n = linhas();
    const int c0 = resolver(f.coluna0, colunas_), c1 = resolver(f.coluna1, colunas_);
    const int l0 = resolver(f.linha0, n), l1 = resolver(f.linha1, n);
    // Each format the block holds becomes one new format, made once.
    std::map<int, int> trocas;
    auto& formatos = dados_->formatos;
    for (int r = std::min(l0, l1); r <= std::max(l0, l1); ++r)
        for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c) {
            Celula& celula = cel(r, c);
            auto it = trocas.find(celula.formato);
            if (it == trocas.end()) {
                Formato novo = formatos[celula.formato];
                acao(novo);
                auto igual = std::find(formatos.begin(), formatos.end(), novo);
                // An equal format already in the list is reused. `trocas` keeps positions and not
                // iterators, because an insertion can move the list.
                if (igual == formatos.end())
                    igual = formatos.insert(formatos.end(), novo);
                it = trocas.emplace(celula.formato, static_cast<int>(igual - formatos.begin())).first;
            }
            celula.formato = it->second;
        }
    return *this;
}

// Covers the whole block and then uncovers its top left cell, which alone is measured and drawn,
// over the full span. Corners may be given in any order.
Tabela& Tabela::unir(const Faixa& f)
{
    if (linhas() == 0 || colunas_ == 0)
        return *this;
    const int n = linhas();
    const int c0 = std::min(resolver(f.coluna0, colunas_), resolver(f.coluna1, colunas_));
    const int c1 = std::max(resolver(f.coluna0, colunas_), resolver(f.coluna1, colunas_));
    const int l0 = std::min(resolver(f.linha0, n), resolver(f.linha1, n));
    const int l1 = std::max(resolver(f.linha0, n), resolver(f.linha1, n));
    for (int r = l0; r <= l1; ++r)
        for (int c = c0; c <= c1; ++c)
            cel(r, c).coberta = true;
    Celula& origem = cel(l0, c0);
    origem.coberta = false;
    origem.span_colunas = c1 - c0 + 1;
    origem.span_linhas = l1 - l0 + 1;
    // Once set, this stays set and moves the table to heights kept per row in `lin_altura_`;
    // without it, the shared running sums are enough.
    dados_->span_linhas = dados_->span_linhas || l1 > l0;
    return *this;
}

Tabela& Tabela::alinhar(const Faixa& f, Alinhamento a)
{
    return formatar(f, [a](Formato& c) { c.horizontal = a; });
}

Tabela& Tabela::alinhar_vertical(const Faixa& f, Vertical v)
{
    return formatar(f, [v](Formato& c) { c.vertical = v; });
}

// The side's number is the index into `esp`, which the layout reads as 0 left, 1 right, 2 top and
// 3 bottom, so Lado has to keep that order.
Tabela& Tabela::espacamento(const Faixa& f, Lado lado, double valor)
{
    return formatar(f, [lado, valor](Formato& c) { c.esp[static_cast<int>(lado)] = valor; });
}

Tabela& Tabela::linha_abaixo(const Faixa& f, double espessura)
{
    return formatar(f, [espessura](Formato& c) { c.abaixo = espessura; });
}

Tabela& Tabela::linha_acima(const Faixa& f, double espessura)
{
    return formatar(f, [espessura](Formato& c) { c.acima = espessura; });
}

Tabela& Tabela::grade(double espessura)
{
    grade_ = espessura;
    return *this;
}

Tabela& Tabela::caixa(double espessura)
{
    caixa_ = espessura;
    return *this;
}

Tabela& Tabela::posicionar(Posicao p)
{
    posicao_ = p;
    return *this;
}

// A negative count becomes 0; dividir limits it from above, when the number of rows is known.
Tabela& Tabela::repetir_linhas(int n)
{
    repetir_ = std::max(0, n);
    return *this;
}

Tabela& Tabela::estilo_texto(const Estilo& e)
{
    estilo_texto_ = e;
    return *this;
}

// The text style is common to the table; only the alignment comes from the cell's format.
Estilo Tabela::estilo_celula(const Celula& c) const
{
    Estilo e = estilo_texto_;
    e.alinhamento = formato(c).horizontal;
    return e;
}

// Text and paragraphs can wrap, so they report their narrowest width. Other content is laid out in
// the space at hand and counts with the width it took; altura_conteudo lays it out again once the
// columns are final.
double Tabela::largura_minima(Documento& doc, const Celula& c, double disponivel) const
{
    const Formato& f = formato(c);
    const double esp = f.esp[0] + f.esp[1];
    if (!c.conteudo)
        return Paragrafo::texto_simples(de_winansi(c.bytes()), estilo_celula(c))->largura_minima(doc) + esp;
    if (const auto p = std::dynamic_pointer_cast<Paragrafo>(c.conteudo))
        return p->largura_minima(doc) + esp;
    return c.conteudo->dispor(doc, disponivel).largura + esp;
}

// Besides returning the height, leaves in the cell the size that dispor and desenhar use later.
double Tabela::altura_conteudo(Documento& doc, Celula& c, double largura) const
{
    if (c.conteudo) {
        c.tamanho = c.conteudo->dispor(doc, std::max(0.0, largura));
        return c.tamanho.altura;
    }
    // Text is laid out again when drawn, so that a long table keeps no
    // layout per cell. An empty text cell still takes one line, as a row of
    // text would.
    const double w = std::max(0.0, largura);
    const auto unica = Paragrafo::linha_unica(doc, c.bytes(), estilo_texto_, w);
    // -1 records that the text does not go as a single line, and desenhar then builds a paragraph.
    // A single line gets the full width `w` as its size, since its alignment is applied when it is
    // drawn.
    c.largura_texto = unica ? unica->largura : -1;
    c.tamanho = unica ? Tamanho{w, unica->altura}
                      : Paragrafo::texto_simples(de_winansi(c.bytes()), estilo_celula(c))->dispor(doc, w);
    c.tamanho.altura = std::max(c.tamanho.altura, estilo_texto_.entrelinha);
    return c.tamanho.altura;
}

// Can be negative when the padding is wider than the column, so callers raise it to 0 before
// laying anything out.
double Tabela::largura_celula(const Celula& c, int coluna) const
{
    const Formato& f = formato(c);
    return largura_span(coluna, c.span_colunas) - f.esp[0] - f.esp[1];
}

double Tabela::largura_span(int coluna, int n) const
{
    return std::accumulate(col_largura_.begin() + coluna, col_largura_.begin() + coluna + n, 0.0);
}

double Tabela::altura_span(int linha, int n) const
{
    return std::accumulate(lin_altura_.begin() + linha, lin_altura_.begin() + linha + n, 0.0);
}

// A height given for the row wins even over taller content; transborda tells when that happens.
double Tabela::altura_base(int r) const
{
    const LinhaT& l = linha(r);
    return l.altura ? *l.altura : l.calculada;
}

void Tabela::medir_linhas(Documento& doc)
{
    // Every row is measured once for a set of column widths; the pieces a
    // long table splits into read the heights and their running sums.
    const int total = static_cast<int>(dados_->linhas.size());
    // The size is compared as well as the widths because a table without columns has an empty key
    // from the start and would otherwise pass for measured.
    if (dados_->chave == col_largura_ && static_cast<int>(dados_->acumulada.size()) == total + 1)
        return;
    dados_->chave = col_largura_;
    dados_->acumulada.assign(total + 1, 0);
    for (int i = 0; i < total; ++i) {
        LinhaT& l = dados_->linhas[i];
        l.calculada = 0;
        for (int c = 0; c < colunas_; ++c) {
            Celula& celula = l.celulas[c];
            if (celula.coberta)
                continue;
            const Formato& f = formato(celula);
            const double h = altura_conteudo(doc, celula, largura_celula(celula, c)) + f.esp[2] + f.esp[3];
            // A cell over several rows does not stretch its first one; dispor gives what it lacks
            // to the last row.
            if (celula.span_linhas == 1)
                l.calculada = std::max(l.calculada, h);
        }
        // Entry i is the height of the rows before row i. Rows of 10, 12 and 8 give 0, 10, 22, 30,
        // so the last two together take 30 - 10 = 20.
        dados_->acumulada[i + 1] = dados_->acumulada[i] + (l.altura ? *l.altura : l.calculada);
    }
}

Tamanho Tabela::dispor(Documento& doc, double largura)
{
    // Columns without a width share what the fixed ones leave, each at least
    // as wide as its widest unbreakable content.
    col_largura_.assign(colunas_, 0);
    double livre = largura;
    std::vector<int> automaticas;
    for (int c = 0; c < colunas_; ++c) {
        if (larguras_[c]) {
            col_largura_[c] = *larguras_[c];
            livre -= *larguras_[c];
        } else {
            automaticas.push_back(c);
        }
    }
    if (!automaticas.empty()) {
        std::vector<double> minimo(colunas_, 0);
        for (int r = 0; r < linhas(); ++r)
            for (int c : automaticas) {
                const Celula& celula = cel(r, c);
                // A cell merged across columns sets no minimum, as its width cannot be put down to
                // one of them.
                if (!celula.coberta && celula.span_colunas == 1)
                    minimo[c] = std::max(minimo[c], largura_minima(doc, celula, livre));
            }
        std::vector<int> restantes = automaticas;
        double sobra = std::max(0.0, livre);
        bool mudou = true;
        // Each round gives one column that needs more than an equal share its minimum and shares
        // out the rest again. With 100 free and minimums 60, 10 and 10, the share is 33.3, so the
        // first takes 60 and the others get 20 each. If the minimums exceed the space they are
        // still granted, and the table comes out wider than `largura`.
        while (mudou && !restantes.empty()) {
            mudou = false;
            const double parte = sobra / static_cast<double>(restantes.size());
            for (auto it = restantes.begin(); it != restantes.end(); ++it)
                if (minimo[*it] > parte + folga) {
                    col_largura_[*it] = minimo[*it];
                    sobra = std::max(0.0, sobra - minimo[*it]);
                    restantes.erase(it);
                    mudou = true;
                    // Erasing ends the use of the iterator, and the share has changed, so the
                    // search starts over.
                    break;
                }
        }
        for (int c : restantes)
            col_largura_[c] = sobra / static_cast<double>(restantes.size());
    }
    // Has to follow the widths, since the height of wrapped text depends on them.
    medir_linhas(doc);

    const double largura_total = std::accumulate(col_largura_.begin(), col_largura_.end(), 0.0);
    const int n = linhas();
    // Without row spans the height is that of the repeated head rows plus a difference of two
    // running sums, so the piece's other rows need not be visited.
    if (!dados_->span_linhas) {
        double altura = 0;
        for (int r = 0; r < cabeca_; ++r)
            altura += altura_base(r);
        altura += dados_->acumulada[fim_] - dados_->acumulada[inicio_];
        return {largura_total, altura};
    }

    // A cell spanning rows gets what it lacks from the last row it covers.
    lin_altura_.assign(n, 0);
    for (int r = 0; r < n; ++r)
        lin_altura_[r] = altura_base(r);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& celula = cel(r, c);
            if (celula.coberta || celula.span_linhas == 1)
                continue;
            const Formato& f = formato(celula);
            const int ultima = std::min(n - 1, r + celula.span_linhas - 1);
            // Rows of 12 and 12 under a cell that needs 30 lack 6, and the second becomes 18. The
            // sum is taken from `lin_altura_`, so growth already given to an earlier cell counts.
            // A last row of fixed height is not stretched.
            const double falta = celula.tamanho.altura + f.esp[2] + f.esp[3] - altura_span(r, ultima - r + 1);
            if (falta > 0 && !linha(ultima).altura)
                lin_altura_[ultima] += falta;
        }
    return {largura_total, std::accumulate(lin_altura_.begin(), lin_altura_.end(), 0.0)};
}

// Tells whether a cell's measured content and padding are taller than the rows it covers.
// Positions outside the table and covered cells give false.
bool Tabela::transborda(int linha, int coluna) const
{
    const int n = linhas();
    if (linha < 0 || linha >= n || coluna < 0 || coluna >= colunas_)
        return false;
    const Celula& celula = cel(linha, coluna);
    if (celula.coberta)
        return false;
    const int ultima = std::min(n - 1, linha + celula.span_linhas - 1);
    double altura = 0;
    for (int r = linha; r <= ultima; ++r)
        altura += dados_->span_linhas ? lin_altura_[r] : altura_base(r);
    const Formato& f = formato(celula);
    return celula.tamanho.altura + f.esp[2] + f.esp[3] > altura + folga;
}

// `fronteira` is the edge above the row of that number. A cell starting at row 1 over 3 rows
// covers 1 to 3, so it crosses 2 and 3 but not 4.
bool Tabela::span_cruza(int fronteira) const
{
    if (!dados_->span_linhas)
        return false;
    for (int r = 0; r < fronteira; ++r)
        for (int c = 0; c < colunas_; ++c)
            if (!cel(r, c).coberta && r + cel(r, c).span_linhas > fronteira)
                return true;
    return false;
}

// The piece takes the finished widths as fixed ones, so its own dispor arrives at the same key and
// medir_linhas returns at once. `inicio` and `fim` number the shared rows, and `cabeca` counts the
// rows repeated ahead of them.
std::shared_ptr<Tabela> Tabela::pedaco(int cabeca, int inicio, int fim) const
{
    auto t = std::make_shared<Tabela>(std::vector<std::vector<Conteudo>>{});
    t->dados_ = dados_;
    t->colunas_ = colunas_;
    t->larguras_.assign(col_largura_.begin(), col_largura_.end());
    t->cabeca_ = cabeca;
    t->inicio_ = inicio;
    t->fim_ = fim;
    t->estilo_texto_ = estilo_texto_;
    t->grade_ = grade_;
    t->caixa_ = caixa_;
    t->posicao_ = posicao_;
    t->repetir_ = repetir_;
    return t;
}

std::vector<ElementoPtr> Tabela::dividir(Documento&, double, double altura)
{
    const int n = linhas();
    const int repetidas = std::min(repetir_, n - 1);
    int corte = -1;
    double usada = 0;
    // Looks for the last edge that fits and crosses no merged cell. With rows of 20, a height of
    // 50 and one repeated row, k = 1 is passed over, k = 2 uses 40 and is kept, and k = 3 uses 60
    // and stops, so the cut falls at 2.
    for (int k = 1; k < n; ++k) {
        usada += dados_->span_linhas ? lin_altura_[k - 1] : altura_base(k - 1);
        if (usada > altura + folga)
            break;
        // Requiring more than the repeated rows means the first piece takes at least one row
        // beyond them. Otherwise the next piece could be as long as this one, and splitting would
        // not advance.
        if (k > repetidas && !span_cruza(k))
            corte = k;
    }
    // An empty result says that no edge will do in this height, or that there are fewer than two
    // rows.
    if (corte < 0)
        return {};
    // Both pieces are ranges over the shared rows. The rows repeated on the
    // next page are the table's first: a piece only ever starts with them,
    // and the cut always falls after them.
    return {pedaco(cabeca_, inicio_, indice(corte)), pedaco(repetidas, indice(corte), fim_)};
}

// Draws the contents, then the grid, the outer box and last the lines of single cells, so later
// strokes lie over earlier ones. y grows upwards, so `ys` falls from row to row.
void Tabela::desenhar(Tela& tela, double x, double y_topo) const
{
    Documento& doc = tela.documento();
    const int n = linhas();
    std::vector<double> xs(colunas_ + 1, x), ys(n + 1, y_topo);
    for (int c = 0; c < colunas_; ++c)
        xs[c + 1] = xs[c] + col_largura_[c];
    for (int r = 0; r < n; ++r)
        ys[r + 1] = ys[r] - (dados_->span_linhas ? lin_altura_[r] : altura_base(r));

    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& cel = this->cel(r, c);
            if (cel.coberta)
                continue;
            const Formato& f = formato(cel);
            const double esq = xs[c] + f.esp[0];
            const double disp_w = xs[c + cel.span_colunas] - xs[c] - f.esp[0] - f.esp[1];
            const double topo = ys[r] - f.esp[2];
            const double disp_h = ys[r] - ys[r + cel.span_linhas] - f.esp[2] - f.esp[3];

            // Text is laid out for the width it was measured with.
            const double w = std::max(0.0, largura_celula(cel, c));
            std::optional<Paragrafo::LinhaUnica> unica;
            std::shared_ptr<Paragrafo> paragrafo;
            const Tamanho& tamanho = cel.tamanho;
            if (!cel.conteudo) {
                // Measured with these widths when the rows were; measured
                // here only if the rows never were.
                if (cel.largura_texto >= 0)
                    unica = Paragrafo::linha_unica_medida(estilo_texto_, cel.largura_texto);
                else
                    unica = Paragrafo::linha_unica(doc, cel.bytes(), estilo_texto_, w);
                if (!unica) {
                    paragrafo = Paragrafo::texto_simples(de_winansi(cel.bytes()), estilo_celula(cel));
                    paragrafo->dispor(doc, w);
                }
            }
            // With 30 of free height and content 12 high, the middle is (30 - 12) / 2 = 9 below
            // the top. A single line was given the full width as its size, so `dx` does not shift
            // it and it aligns itself within `w`.
            double dx = 0;
            if (f.horizontal == Alinhamento::centro)
                dx = (disp_w - tamanho.largura) / 2;
            else if (f.horizontal == Alinhamento::direita)
                dx = disp_w - tamanho.largura;
            double dy = 0;
            if (f.vertical == Vertical::meio)
                dy = (disp_h - tamanho.altura) / 2;
            else if (f.vertical == Vertical::base)
                dy = disp_h - tamanho.altura;
            if (cel.conteudo)
                cel.conteudo->desenhar(tela, esq + dx, topo - dy);
            else if (unica)
                Paragrafo::desenhar_linha_unica(tela, cel.bytes(), *unica, estilo_texto_, f.horizontal, w,
                                                esq + dx, topo - dy);
            else
                paragrafo->desenhar(tela, esq + dx, topo - dy);
        }

    // Cell of each grid position, so span interiors get no grid lines.
    std::vector<int> donos(static_cast<size_t>(n) * colunas_, -1);
    const auto dono = [&](int r, int c) -> int& { return donos[static_cast<size_t>(r) * colunas_ + c]; };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& cel = this->cel(r, c);
            if (cel.coberta)
                continue;
            // The origin cell's number is written over the whole span, so two neighbours with the
            // same number lie inside one cell and get no line between them.
            for (int rr = r; rr < std::min(n, r + cel.span_linhas); ++rr)
                for (int cc = c; cc < std::min(colunas_, c + cel.span_colunas); ++cc)
                    dono(rr, cc) = r * colunas_ + c;
        }

    if (grade_ > 0) {
        // Collinear pieces go out as one stroke each.
        for (int r = 1; r < n; ++r)
            for (int c = 0; c < colunas_;) {
                if (dono(r - 1, c) == dono(r, c)) {
                    ++c;
                    continue;
                }
                int fim = c;
                while (fim < colunas_ && dono(r - 1, fim) != dono(r, fim))
                    ++fim;
                tela.linha(xs[c], ys[r], xs[fim], ys[r], grade_);
                c = fim;
            }
        // The same for vertical edges, with runs going down the rows.
        for (int c = 1; c < colunas_; ++c)
            for (int r = 0; r < n;) {
                if (dono(r, c - 1) == dono(r, c)) {
                    ++r;
                    continue;
                }
                int fim = r;
                while (fim < n && dono(fim, c - 1) != dono(fim, c))
                    ++fim;
                tela.linha(xs[c], ys[r], xs[c], ys[fim], grade_);
                r = fim;
            }
    }
    // The corner given is the lower left one, so the height ys[0] - ys[n] is positive.
    if (caixa_ > 0 && n > 0 && colunas_ > 0)
        tela.retangulo(xs[0], ys[n], xs[colunas_] - xs[0], ys[0] - ys[n], caixa_);

    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& cel = this->cel(r, c);
            if (cel.coberta)
                continue;
            const Formato& f = formato(cel);
            // The lines follow the outside of a merged cell: they run over all its columns, and
            // the lower one lies under its last row.
            const double x0 = xs[c], x1 = xs[c + cel.span_colunas];
            if (f.abaixo > 0)
                tela.linha(x0, ys[r + cel.span_linhas], x1, ys[r + cel.span_linhas], f.abaixo);
            if (f.acima > 0)
                tela.linha(x0, ys[r], x1, ys[r], f.acima);
        }
}

} // namespace qpc::pdf
