#include "certificate/pdf/tabela.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/paragrafo.h"
#include "certificate/pdf/tela.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace qpc::pdf {

namespace {

constexpr double folga = 1e-6;

int resolver(int i, int n)
{
    return std::clamp(i < 0 ? n + i : i, 0, std::max(n - 1, 0));
}

} // namespace

Tabela::Tabela(std::vector<std::vector<Conteudo>> linhas, std::vector<std::optional<double>> larguras,
               std::vector<std::optional<double>> alturas)
    : dados_(std::make_shared<Dados>()), larguras_(std::move(larguras))
{
    for (const auto& l : linhas)
        colunas_ = std::max(colunas_, static_cast<int>(l.size()));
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
            if (const auto* t = std::get_if<QString>(&linhas[r][c])) {
                cel.texto = *t;
            } else {
                cel.conteudo = std::get<ElementoPtr>(linhas[r][c]);
                cel.e_texto = !cel.conteudo;
            }
        }
        indices_.push_back(static_cast<int>(r));
    }
}

template <typename F> Tabela& Tabela::aplicar(const Faixa& f, F&& acao)
{
    if (linhas() == 0 || colunas_ == 0)
        return *this;
    const int n = linhas();
    const int c0 = resolver(f.coluna0, colunas_), c1 = resolver(f.coluna1, colunas_);
    const int l0 = resolver(f.linha0, n), l1 = resolver(f.linha1, n);
    for (int r = std::min(l0, l1); r <= std::max(l0, l1); ++r)
        for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c)
            acao(cel(r, c));
    return *this;
}

Tabela& Tabela::unir(const Faixa& f)
{
    if (linhas() == 0 || colunas_ == 0)
        return *this;
    const int n = linhas();
    const int c0 = std::min(resolver(f.coluna0, colunas_), resolver(f.coluna1, colunas_));
    const int c1 = std::max(resolver(f.coluna0, colunas_), resolver(f.coluna1, colunas_));
    const int l0 = std::min(resolver(f.linha0, n), resolver(f.linha1, n));
    const int l1 = std::max(resolver(f.linha0, n), resolver(f.linha1, n));
    aplicar({c0, l0, c1, l1}, [](Celula& c) { c.coberta = true; });
    Celula& origem = cel(l0, c0);
    origem.coberta = false;
    origem.span_colunas = c1 - c0 + 1;
    origem.span_linhas = l1 - l0 + 1;
    dados_->span_linhas = dados_->span_linhas || l1 > l0;
    return *this;
}

Tabela& Tabela::alinhar(const Faixa& f, Alinhamento a)
{
    return aplicar(f, [a](Celula& c) { c.horizontal = a; });
}

Tabela& Tabela::alinhar_vertical(const Faixa& f, Vertical v)
{
    return aplicar(f, [v](Celula& c) { c.vertical = v; });
}

Tabela& Tabela::espacamento(const Faixa& f, Lado lado, double valor)
{
    return aplicar(f, [lado, valor](Celula& c) { c.esp[static_cast<int>(lado)] = valor; });
}

Tabela& Tabela::linha_abaixo(const Faixa& f, double espessura)
{
    return aplicar(f, [espessura](Celula& c) { c.abaixo = espessura; });
}

Tabela& Tabela::linha_acima(const Faixa& f, double espessura)
{
    return aplicar(f, [espessura](Celula& c) { c.acima = espessura; });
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

double Tabela::largura_minima(Documento& doc, Celula& c, double disponivel)
{
    const double esp = c.esp[0] + c.esp[1];
    if (c.e_texto || std::dynamic_pointer_cast<Paragrafo>(c.conteudo)) {
        if (c.e_texto && !c.conteudo) {
            Estilo e = estilo_texto_;
            e.alinhamento = c.horizontal;
            c.conteudo = Paragrafo::texto_simples(c.texto, e);
        }
        return std::static_pointer_cast<Paragrafo>(c.conteudo)->largura_minima(doc) + esp;
    }
    return c.conteudo->dispor(doc, disponivel).largura + esp;
}

double Tabela::altura_conteudo(Documento& doc, Celula& c, double largura)
{
    if (c.e_texto && !c.conteudo) {
        Estilo e = estilo_texto_;
        e.alinhamento = c.horizontal;
        c.conteudo = Paragrafo::texto_simples(c.texto, e);
    }
    c.tamanho = c.conteudo->dispor(doc, std::max(0.0, largura));
    // An empty text cell still takes one line, as a row of text would.
    if (c.e_texto)
        c.tamanho.altura = std::max(c.tamanho.altura, estilo_texto_.entrelinha);
    return c.tamanho.altura;
}

double Tabela::largura_span(int coluna, int n) const
{
    return std::accumulate(col_largura_.begin() + coluna, col_largura_.begin() + coluna + n, 0.0);
}

double Tabela::altura_span(int linha, int n) const
{
    return std::accumulate(lin_altura_.begin() + linha, lin_altura_.begin() + linha + n, 0.0);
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
                Celula& celula = cel(r, c);
                if (!celula.coberta && celula.span_colunas == 1)
                    minimo[c] = std::max(minimo[c], largura_minima(doc, celula, livre));
            }
        std::vector<int> restantes = automaticas;
        double sobra = std::max(0.0, livre);
        bool mudou = true;
        while (mudou && !restantes.empty()) {
            mudou = false;
            const double parte = sobra / static_cast<double>(restantes.size());
            for (auto it = restantes.begin(); it != restantes.end(); ++it)
                if (minimo[*it] > parte + folga) {
                    col_largura_[*it] = minimo[*it];
                    sobra = std::max(0.0, sobra - minimo[*it]);
                    restantes.erase(it);
                    mudou = true;
                    break;
                }
        }
        for (int c : restantes)
            col_largura_[c] = sobra / static_cast<double>(restantes.size());
    }

    if (dados_->chave != col_largura_) {
        dados_->chave = col_largura_;
        for (LinhaT& l : dados_->linhas)
            l.calculada = -1;
    }
    const int n = linhas();
    lin_altura_.assign(n, 0);
    for (int r = 0; r < n; ++r) {
        LinhaT& l = linha(r);
        if (l.calculada < 0) {
            l.calculada = 0;
            for (int c = 0; c < colunas_; ++c) {
                Celula& celula = l.celulas[c];
                if (celula.coberta)
                    continue;
                const double w = largura_span(c, celula.span_colunas) - celula.esp[0] - celula.esp[1];
                const double h = altura_conteudo(doc, celula, w) + celula.esp[2] + celula.esp[3];
                if (celula.span_linhas == 1)
                    l.calculada = std::max(l.calculada, h);
            }
        }
        lin_altura_[r] = l.altura ? *l.altura : l.calculada;
    }
    // A cell spanning rows gets what it lacks from the last row it covers.
    if (dados_->span_linhas)
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < colunas_; ++c) {
                const Celula& celula = cel(r, c);
                if (celula.coberta || celula.span_linhas == 1)
                    continue;
                const int ultima = std::min(n - 1, r + celula.span_linhas - 1);
                const double falta =
                    celula.tamanho.altura + celula.esp[2] + celula.esp[3] - altura_span(r, ultima - r + 1);
                if (falta > 0 && !linha(ultima).altura)
                    lin_altura_[ultima] += falta;
            }

    return {std::accumulate(col_largura_.begin(), col_largura_.end(), 0.0),
            std::accumulate(lin_altura_.begin(), lin_altura_.end(), 0.0)};
}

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

std::shared_ptr<Tabela> Tabela::pedaco(const std::vector<int>& linhas) const
{
    auto t = std::make_shared<Tabela>(std::vector<std::vector<Conteudo>>{});
    t->dados_ = dados_;
    t->colunas_ = colunas_;
    t->larguras_.assign(col_largura_.begin(), col_largura_.end());
    for (int r : linhas)
        t->indices_.push_back(indices_[r]);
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
    for (int k = 1; k < n; ++k) {
        usada += lin_altura_[k - 1];
        if (usada > altura + folga)
            break;
        if (k > repetidas && !span_cruza(k))
            corte = k;
    }
    if (corte < 0)
        return {};
    std::vector<int> antes(corte), depois(repetidas);
    std::iota(antes.begin(), antes.end(), 0);
    std::iota(depois.begin(), depois.end(), 0);
    for (int r = corte; r < n; ++r)
        depois.push_back(r);
    return {pedaco(antes), pedaco(depois)};
}

void Tabela::desenhar(Tela& tela, double x, double y_topo) const
{
    const int n = linhas();
    std::vector<double> xs(colunas_ + 1, x), ys(n + 1, y_topo);
    for (int c = 0; c < colunas_; ++c)
        xs[c + 1] = xs[c] + col_largura_[c];
    for (int r = 0; r < n; ++r)
        ys[r + 1] = ys[r] - lin_altura_[r];

    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& cel = this->cel(r, c);
            if (cel.coberta)
                continue;
            const double esq = xs[c] + cel.esp[0];
            const double disp_w = xs[c + cel.span_colunas] - xs[c] - cel.esp[0] - cel.esp[1];
            const double topo = ys[r] - cel.esp[2];
            const double disp_h = ys[r] - ys[r + cel.span_linhas] - cel.esp[2] - cel.esp[3];
            double dx = 0;
            if (cel.horizontal == Alinhamento::centro)
                dx = (disp_w - cel.tamanho.largura) / 2;
            else if (cel.horizontal == Alinhamento::direita)
                dx = disp_w - cel.tamanho.largura;
            double dy = 0;
            if (cel.vertical == Vertical::meio)
                dy = (disp_h - cel.tamanho.altura) / 2;
            else if (cel.vertical == Vertical::base)
                dy = disp_h - cel.tamanho.altura;
            cel.conteudo->desenhar(tela, esq + dx, topo - dy);
        }

    // Cell of each grid position, so span interiors get no grid lines.
    std::vector<std::vector<int>> dono(n, std::vector<int>(colunas_, -1));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& cel = this->cel(r, c);
            if (cel.coberta)
                continue;
            for (int rr = r; rr < std::min(n, r + cel.span_linhas); ++rr)
                for (int cc = c; cc < std::min(colunas_, c + cel.span_colunas); ++cc)
                    dono[rr][cc] = r * colunas_ + c;
        }

    if (grade_ > 0) {
        // Collinear pieces go out as one stroke each.
        for (int r = 1; r < n; ++r)
            for (int c = 0; c < colunas_;) {
                if (dono[r - 1][c] == dono[r][c]) {
                    ++c;
                    continue;
                }
                int fim = c;
                while (fim < colunas_ && dono[r - 1][fim] != dono[r][fim])
                    ++fim;
                tela.linha(xs[c], ys[r], xs[fim], ys[r], grade_);
                c = fim;
            }
        for (int c = 1; c < colunas_; ++c)
            for (int r = 0; r < n;) {
                if (dono[r][c - 1] == dono[r][c]) {
                    ++r;
                    continue;
                }
                int fim = r;
                while (fim < n && dono[fim][c - 1] != dono[fim][c])
                    ++fim;
                tela.linha(xs[c], ys[r], xs[c], ys[fim], grade_);
                r = fim;
            }
    }
    if (caixa_ > 0 && n > 0 && colunas_ > 0)
        tela.retangulo(xs[0], ys[n], xs[colunas_] - xs[0], ys[0] - ys[n], caixa_);

    for (int r = 0; r < n; ++r)
        for (int c = 0; c < colunas_; ++c) {
            const Celula& cel = this->cel(r, c);
            if (cel.coberta)
                continue;
            const double x0 = xs[c], x1 = xs[c + cel.span_colunas];
            if (cel.abaixo > 0)
                tela.linha(x0, ys[r + cel.span_linhas], x1, ys[r + cel.span_linhas], cel.abaixo);
            if (cel.acima > 0)
                tela.linha(x0, ys[r], x1, ys[r], cel.acima);
        }
}

} // namespace qpc::pdf
