/*
 * Fills pages from a queue of elements, moving `y` down the body frame and drawing a page once the
 * next one is needed. A group is unpacked into the queue; any other element that does not fit is
 * dropped if it may vanish at a break, else divided, else retried on a new page. `fila` is
 * refilled at its front, so group members and remainders keep their order. The end callback runs
 * last, when the total is known.
 */
#include "certificate/pdf/montador.h"

#include "certificate/pdf/documento.h"
#include "certificate/pdf/tela.h"

#include <deque>
#include <stdexcept>

namespace qpc::pdf {

namespace {

constexpr double folga = 1e-6;

} // namespace

QByteArray Montador::montar(Documento& doc, std::vector<ElementoPtr> fluxo)
{
    // Each page is drawn as soon as it is laid out, so its pieces are let go
    // before the next page is made; the footers, which need the total, go
    // over every page at the end.
    std::vector<HPDF_Page> feitas;
    std::vector<Colocado> pagina;
    // y grows upwards: the default frame runs from 76 to 76 + 661.09 = 737.09.
    const double topo = g_.quadro_y + g_.quadro_altura;
    double y = topo;
    std::deque<ElementoPtr> fila(std::make_move_iterator(fluxo.begin()),
                                 std::make_move_iterator(fluxo.end()));
    fluxo.clear();

    auto desenhar = [&] {
        Tela tela(doc, doc.nova_pagina(g_.largura_pagina, g_.altura_pagina));
        // Added before the start callback so that `size()` is this page's number, counted from 1.
        feitas.push_back(tela.pagina());
        if (inicio_)
            inicio_(tela, static_cast<int>(feitas.size()));
        for (const Colocado& c : pagina)
            c.elemento->desenhar(tela, c.x, c.y_topo);
        tela.concluir();
        pagina.clear();
    };
    auto nova_pagina = [&] {
        desenhar();
        y = topo;
    };
    auto colocar = [&](ElementoPtr e, const Tamanho& t) {
        double x = g_.quadro_x;
        if (e->posicao() == Posicao::centro)
            x += (g_.quadro_largura - t.largura) / 2;
        pagina.push_back({std::move(e), x, y});
        y -= t.altura;
    };

    while (!fila.empty()) {
        ElementoPtr e = std::move(fila.front());
        fila.pop_front();
        const double sobra = y - g_.quadro_y;
        const bool no_topo = pagina.empty() && y == topo;

        if (const auto* grupo = e->juntos()) {
            const Tamanho t = e->dispor(doc, g_.quadro_largura);
            if (t.altura > sobra + folga && !no_topo)
                nova_pagina();
            // The members go back in order and are laid out again one by one; `e` still holds the
            // list while it is copied.
            fila.insert(fila.begin(), grupo->begin(), grupo->end());
            continue;
        }

        const Tamanho t = e->dispor(doc, g_.quadro_largura);
        if (t.altura <= sobra + folga) {
            colocar(std::move(e), t);
            continue;
        }
        if (e->some_na_quebra()) {
            if (!no_topo)
                nova_pagina();
            continue;
        }
        auto partes = e->dividir(doc, g_.quadro_largura, sobra);
        if (partes.size() == 2) {
            // The part is a new element, so it needs a layout of its own before it is placed.
            const Tamanho t0 = partes[0]->dispor(doc, g_.quadro_largura);
            colocar(std::move(partes[0]), t0);
            fila.push_front(std::move(partes[1]));
            nova_pagina();
            continue;
        }
        // Without this check, an indivisible element taller than the frame would be put back and
        // retried without end.
        if (no_topo)
            throw std::runtime_error(
                "Conteúdo grande demais para caber numa página do certificado (um item com "
                "mais de " +
                std::to_string(static_cast<int>(g_.quadro_altura)) +
                " pt de altura que não pode ser dividido)");
        nova_pagina();
        fila.push_front(std::move(e));
    }

    // An empty page at the end (a break right after the last element) is
    // dropped, unless it is the only one.
    if (feitas.empty() || !pagina.empty())
        desenhar();

    paginas_ = static_cast<int>(feitas.size());
    if (fim_)
        for (int i = 0; i < paginas_; ++i) {
            Tela tela(doc, feitas[i]);
            fim_(tela, i + 1, paginas_);
            tela.concluir();
        }
    return doc.gravar();
}

} // namespace qpc::pdf
