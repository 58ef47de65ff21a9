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
    std::vector<std::vector<Colocado>> paginas(1);
    const double topo = g_.quadro_y + g_.quadro_altura;
    double y = topo;
    std::deque<ElementoPtr> fila(fluxo.begin(), fluxo.end());

    auto nova_pagina = [&] {
        paginas.emplace_back();
        y = topo;
    };
    auto colocar = [&](const ElementoPtr& e, const Tamanho& t) {
        double x = g_.quadro_x;
        if (e->posicao() == Posicao::centro)
            x += (g_.quadro_largura - t.largura) / 2;
        paginas.back().push_back({e, x, y});
        y -= t.altura;
    };

    while (!fila.empty()) {
        ElementoPtr e = fila.front();
        fila.pop_front();
        const double sobra = y - g_.quadro_y;
        const bool no_topo = paginas.back().empty() && y == topo;

        if (const auto* grupo = e->juntos()) {
            const Tamanho t = e->dispor(doc, g_.quadro_largura);
            if (t.altura > sobra + folga && !no_topo)
                nova_pagina();
            fila.insert(fila.begin(), grupo->begin(), grupo->end());
            continue;
        }

        const Tamanho t = e->dispor(doc, g_.quadro_largura);
        if (t.altura <= sobra + folga) {
            colocar(e, t);
            continue;
        }
        if (e->some_na_quebra()) {
            if (!no_topo)
                nova_pagina();
            continue;
        }
        auto partes = e->dividir(doc, g_.quadro_largura, sobra);
        if (partes.size() == 2) {
            colocar(partes[0], partes[0]->dispor(doc, g_.quadro_largura));
            fila.push_front(partes[1]);
            nova_pagina();
            continue;
        }
        if (no_topo)
            throw std::runtime_error(
                "Conteúdo grande demais para caber numa página do certificado (um item com "
                "mais de " +
                std::to_string(static_cast<int>(g_.quadro_altura)) +
                " pt de altura que não pode ser dividido)");
        nova_pagina();
        fila.push_front(e);
    }

    // An empty page at the end (a break right after the last element) is
    // dropped, unless it is the only one.
    if (paginas.size() > 1 && paginas.back().empty())
        paginas.pop_back();

    paginas_ = static_cast<int>(paginas.size());
    for (int i = 0; i < paginas_; ++i) {
        Tela tela(doc, doc.nova_pagina(g_.largura_pagina, g_.altura_pagina));
        if (inicio_)
            inicio_(tela, i + 1);
        for (const Colocado& c : paginas[i])
            c.elemento->desenhar(tela, c.x, c.y_topo);
        if (fim_)
            fim_(tela, i + 1, paginas_);
    }
    return doc.gravar();
}

} // namespace qpc::pdf
