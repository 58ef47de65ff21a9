/*
 * Places the groups in one of two arrangements, chosen by comparing the width at hand with the
 * natural width. The function behind each arrangement either measures or applies, so
 * heightForWidth and sizeHint rest on the same arithmetic that setGeometry uses to place the
 * groups. The widths within a row come from repartir. Sizes are cached in each group and dropped
 * by invalidate, which has to run whenever the groups or their contents change.
 */
#include "widgets/layout_grupos.h"

#include <QWidget>

#include <algorithm>

namespace qpc {

namespace {

struct Parte {
    int dica;
    int maximo;
    int esticar;
};

// Shares `espaco` out as a box layout does: each part at least its natural
// size, the spare in proportion to the stretch, none beyond its maximum.
// With less than the natural sizes, each keeps its natural size.
QList<int> repartir(const QList<Parte>& partes, int espaco)
{
    // `livre` and `faltam` describe the parts still open. A part pinned at one of its limits
    // leaves the sharing, and the others share again what remains. With 300 to share, equal
    // stretches, natural sizes 200 and 50 and no low maximum, the first pass offers 150 each and
    // pins the first part at 200; the second pass gives the other 100.
    QList<int> tamanhos(partes.size());
    QList<bool> feito(partes.size(), false);
    int livre = espaco;
    int faltam = static_cast<int>(partes.size());
    int soma_dicas = 0;
    for (const Parte& p : partes)
        soma_dicas += p.dica;
    // When the natural sizes already fill the space, this settles every part and the loop below is
    // skipped. Otherwise it settles only the parts that cannot grow.
    for (qsizetype i = 0; i < partes.size(); ++i)
        if (soma_dicas >= espaco || partes[i].maximo <= partes[i].dica) {
            tamanhos[i] = partes[i].dica;
            feito[i] = true;
            livre -= partes[i].dica;
            --faltam;
        }
    while (faltam > 0) {
        int soma_esticar = 0;
        for (qsizetype i = 0; i < partes.size(); ++i)
            if (!feito[i])
                soma_esticar += partes[i].esticar;
        // Cumulative shares, so the rounding adds up to what is free.
        QList<int> parte(partes.size(), 0);
        // For 100 shared by three equal parts the running total is 33.3, 66.7 and 100, so the
        // parts get 33, 34 and 33.
        double acumulado = 0;
        int dado = 0;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            if (feito[i])
                continue;
            acumulado +=
                soma_esticar > 0 ? double(livre) * partes[i].esticar / soma_esticar : double(livre) / faltam;
            parte[i] = int(acumulado + 0.5) - dado;
            dado += parte[i];
        }
        bool fixou = false;
        for (qsizetype i = 0; i < partes.size(); ++i)
            if (!feito[i] && parte[i] < partes[i].dica) {
                tamanhos[i] = partes[i].dica;
                feito[i] = fixou = true;
                livre -= partes[i].dica;
                --faltam;
            }
        // Maxima are looked at only in a pass that pinned no minimum: pinning a minimum leaves
        // less for the others, and a share that looked too large may then fit.
        if (!fixou)
            for (qsizetype i = 0; i < partes.size(); ++i)
                if (!feito[i] && parte[i] > partes[i].maximo) {
                    tamanhos[i] = partes[i].maximo;
                    feito[i] = fixou = true;
                    livre -= partes[i].maximo;
                    --faltam;
                }
        // Each repeat has settled at least one more part, so the loop ends. If every part stops at
        // its maximum, the rest of the space stays unused.
        if (fixou)
            continue;
        for (qsizetype i = 0; i < partes.size(); ++i)
            if (!feito[i])
                tamanhos[i] = parte[i];
        break;
    }
    return tamanhos;
}

} // namespace

LayoutGrupos::LayoutGrupos(QWidget* pai) : QLayout(pai)
{
    setSpacing(10);
    setContentsMargins(0, 10, 0, 10);
}

// The layout owns its items but not the widgets in them, which belong to their parent widget.
LayoutGrupos::~LayoutGrupos()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void LayoutGrupos::adicionar(QWidget* grupo, Lugar lugar, int esticar, bool preencher)
{
    addChildWidget(grupo);
    grupos_ << Grupo{new QWidgetItem(grupo), lugar, esticar, preencher};
    invalidate();
}

void LayoutGrupos::adicionar_superior(QWidget* grupo, int esticar)
{
    adicionar(grupo, Lugar::superior, esticar, false);
}

void LayoutGrupos::adicionar_lateral(QWidget* grupo, bool preencher)
{
    adicionar(grupo, Lugar::lateral, 1, preencher);
}

// There is at most one main group: an earlier one loses its item here, while its widget stays with
// its parent.
void LayoutGrupos::definir_principal(QWidget* grupo)
{
    for (qsizetype i = 0; i < grupos_.size(); ++i)
        if (grupos_[i].lugar == Lugar::principal) {
            delete grupos_[i].item;
            grupos_.removeAt(i);
            break;
        }
    adicionar(grupo, Lugar::principal, 1, true);
}

void LayoutGrupos::addItem(QLayoutItem* item)
{
    grupos_ << Grupo{item, Lugar::superior, 1, false};
    invalidate();
}

QLayoutItem* LayoutGrupos::itemAt(int indice) const
{
    return indice >= 0 && indice < grupos_.size() ? grupos_[indice].item : nullptr;
}

QLayoutItem* LayoutGrupos::takeAt(int indice)
{
    // Out of range gives null, which is also what ends the destructor's loop. Otherwise the caller
    // becomes the owner of the item.
    if (indice < 0 || indice >= grupos_.size())
        return nullptr;
    QLayoutItem* item = grupos_.takeAt(indice).item;
    invalidate();
    return item;
}

int LayoutGrupos::count() const
{
    return static_cast<int>(grupos_.size());
}

// The pointers lead into grupos_, so they hold only until a group is added or removed. A hidden
// widget makes its item empty and so takes no space.
QList<const LayoutGrupos::Grupo*> LayoutGrupos::de(Lugar lugar) const
{
    QList<const Grupo*> r;
    for (const Grupo& g : grupos_)
        if (g.lugar == lugar && !g.item->isEmpty())
            r << &g;
    return r;
}

const LayoutGrupos::Grupo* LayoutGrupos::principal() const
{
    const QList<const Grupo*> p = de(Lugar::principal);
    return p.isEmpty() ? nullptr : p.first();
}

// Measures on first use and keeps the answer in the group; the reference is good until invalidate
// clears it.
const LayoutGrupos::Medidas& LayoutGrupos::medidas(const Grupo& grupo)
{
    if (!grupo.medidas)
        grupo.medidas = Medidas{grupo.item->sizeHint(), grupo.item->minimumSize(), grupo.item->maximumSize()};
    return *grupo.medidas;
}

int LayoutGrupos::largura_natural() const
{
    int superior = 0;
    const QList<const Grupo*> superiores = de(Lugar::superior);
    for (const Grupo* g : superiores)
        superior += medidas(*g).dica.width();
    superior += spacing() * std::max<int>(0, superiores.size() - 1);
    int coluna = 0;
    for (const Grupo* g : de(Lugar::lateral))
        coluna = std::max(coluna, medidas(*g).dica.width());
    int inferior = coluna > 0 ? coluna + spacing() : 0;
    if (const Grupo* p = principal())
        inferior += medidas(*p).dica.width();
    return std::max(superior, inferior);
}

bool LayoutGrupos::em_linhas(int largura) const
{
    const QMargins m = contentsMargins();
    // Strictly less, so exactly the natural width still gives the wide arrangement, the one
    // sizeHint measures.
    return largura - m.left() - m.right() < largura_natural();
}

int LayoutGrupos::dispor_largo(const QRect& area, bool aplicar) const
{
    int y = area.top();
    const QList<const Grupo*> superiores = de(Lugar::superior);
    if (!superiores.isEmpty()) {
        int altura = 0;
        QList<Parte> partes;
        for (const Grupo* g : superiores) {
            altura = std::max(altura, medidas(*g).dica.height());
            partes << Parte{medidas(*g).dica.width(), medidas(*g).maximo.width(), g->esticar};
        }
        const int espaco = area.width() - spacing() * static_cast<int>(superiores.size() - 1);
        const QList<int> larguras = repartir(partes, espaco);
        int x = area.left();
        for (qsizetype i = 0; aplicar && i < superiores.size(); ++i) {
            superiores[i]->item->setGeometry(QRect(x, y, larguras[i], altura));
            x += larguras[i] + spacing();
        }
        y += altura;
    }

    // The side column keeps its natural width; the main group takes the rest.
    const QList<const Grupo*> laterais = de(Lugar::lateral);
    int coluna = 0;
    int altura_coluna = 0;
    int preenchem = 0;
    for (const Grupo* g : laterais) {
        coluna = std::max(coluna, medidas(*g).dica.width());
        altura_coluna += medidas(*g).dica.height() + spacing();
        preenchem += g->preencher ? 1 : 0;
    }
    const Grupo* p = principal();
    const int altura_principal = p ? medidas(*p).dica.height() : 0;
    const int altura_natural =
        std::max(altura_coluna - (laterais.isEmpty() ? 0 : spacing()), altura_principal);
    // The height reaches the bottom of the area but does not go under the natural one.
    // heightForWidth and sizeHint pass an area of height 0 and so get the natural height.
    const int altura = std::max(area.bottom() + 1 - y, altura_natural);
    if (aplicar) {
        // altura_coluna counts a spacing after each side group, the last one included, so one is
        // taken off.
        int sobra = altura - (altura_coluna - spacing());
        int yc = y;
        for (const Grupo* g : laterais) {
            int h = medidas(*g).dica.height();
            if (g->preencher && sobra > 0) {
                // Dividing what is left by the fillers left loses no pixel: 101 over two fillers
                // gives 50 and then 51.
                const int parte = sobra / preenchem--;
                h += parte;
                sobra -= parte;
            }
            g->item->setGeometry(QRect(area.left(), yc, coluna, h));
            yc += h + spacing();
        }
        if (p) {
            const int x = area.left() + (laterais.isEmpty() ? 0 : coluna + spacing());
            p->item->setGeometry(QRect(x, y, area.right() + 1 - x, altura));
        }
    }
    return y + altura - area.top();
}

int LayoutGrupos::dispor_em_linhas(const QRect& area, bool aplicar) const
{
    QList<const Grupo*> grupos = de(Lugar::superior);
    grupos << de(Lugar::lateral);
    int y = area.top();
    // With width 300, spacing 10 and natural widths 120, 150 and 100, the first two take 280; the
    // third would bring that to 390, so it starts a new row.
    for (qsizetype inicio = 0; inicio < grupos.size();) {
        // As many as fit side by side, one at least.
        qsizetype fim = inicio + 1;
        int ocupado = medidas(*grupos[inicio]).dica.width();
        while (fim < grupos.size() &&
               ocupado + spacing() + medidas(*grupos[fim]).dica.width() <= area.width()) {
            ocupado += spacing() + medidas(*grupos[fim]).dica.width();
            ++fim;
        }
        int altura = 0;
        QList<Parte> partes;
        for (qsizetype i = inicio; i < fim; ++i) {
            const Medidas& m = medidas(*grupos[i]);
            altura = std::max(altura, m.dica.height());
            // A group wider than the area is cut down to the area's width, so it does not run past
            // the right edge.
            partes << Parte{std::min(m.dica.width(), area.width()), m.maximo.width(), grupos[i]->esticar};
        }
        const QList<int> larguras =
            repartir(partes, area.width() - spacing() * static_cast<int>(fim - inicio - 1));
        int x = area.left();
        for (qsizetype i = inicio; aplicar && i < fim; ++i) {
            // At the row's top, as tall as the row when it can be.
            grupos[i]->item->setGeometry(
                QRect(x, y, larguras[i - inicio], std::min(altura, medidas(*grupos[i]).maximo.height())));
            x += larguras[i - inicio] + spacing();
        }
        y += altura + spacing();
        inicio = fim;
    }
    if (const Grupo* p = principal()) {
        const int altura = std::max(medidas(*p).dica.height(), area.bottom() + 1 - y);
        if (aplicar)
            p->item->setGeometry(QRect(area.left(), y, area.width(), altura));
        y += altura;
    } else if (!grupos.isEmpty()) {
        // Without a main group below, the spacing added after the last row is taken back.
        y -= spacing();
    }
    return y - area.top();
}

QSize LayoutGrupos::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int largura = largura_natural();
    return {largura + m.left() + m.right(),
            dispor_largo(QRect(0, 0, largura, 0), false) + m.top() + m.bottom()};
}

// Groups can end up one to a row, so the width needed is the widest minimum and not a sum. The
// height is only that of the tallest; heightForWidth tells what the rows really take.
QSize LayoutGrupos::minimumSize() const
{
    QSize s(0, 0);
    for (const Grupo& g : grupos_)
        if (!g.item->isEmpty())
            s = s.expandedTo(medidas(g).minimo);
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

Qt::Orientations LayoutGrupos::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

bool LayoutGrupos::hasHeightForWidth() const
{
    return true;
}

int LayoutGrupos::heightForWidth(int largura) const
{
    const QMargins m = contentsMargins();
    const QRect area(0, 0, largura - m.left() - m.right(), 0);
    const int altura = em_linhas(largura) ? dispor_em_linhas(area, false) : dispor_largo(area, false);
    return altura + m.top() + m.bottom();
}

void LayoutGrupos::invalidate()
{
    for (const Grupo& g : grupos_)
        g.medidas.reset();
    QLayout::invalidate();
}

void LayoutGrupos::setGeometry(const QRect& area)
{
    QLayout::setGeometry(area);
    // em_linhas takes the width with its margins and subtracts them itself, while the placing
    // functions expect the area without them.
    const QRect dentro = area.marginsRemoved(contentsMargins());
    if (em_linhas(area.width()))
        dispor_em_linhas(dentro, true);
    else
        dispor_largo(dentro, true);
}

} // namespace qpc
