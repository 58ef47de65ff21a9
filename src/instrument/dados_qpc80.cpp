/*
 * Keeps the decoded keys of one answer in a vector searched from the front, so they stay in the
 * order they were first set. Both setters go through entrada(), which creates a missing entry;
 * valor() and pontos() go through achar(), which adds nothing. The lista flag tells escrever() and
 * valores_ficha() which of an entry's two forms to use.
 */
#include "instrument/dados_qpc80.h"

#include "core/ficha_calibracao.h"

namespace qpc {

const DadosQPC80::Entrada* DadosQPC80::achar(const QString& chave) const
{
    for (const Entrada& e : entradas_)
        if (e.chave == chave)
            return &e;
    return nullptr;
}

// The reference points into entradas_, so a later insertion may invalidate it: finish with it
// before asking for another key.
DadosQPC80::Entrada& DadosQPC80::entrada(const QString& chave)
{
    for (Entrada& e : entradas_)
        if (e.chave == chave)
            return e;
    entradas_.push_back({chave, {}, {}, false});
    return entradas_.back();
}

void DadosQPC80::definir(const QString& chave, const QString& texto)
{
    Entrada& e = entrada(chave);
    e.texto = texto;
    // Dropping the other form keeps a key that changes kind from holding both; it keeps its place
    // in the order.
    e.pontos.clear();
    e.lista = false;
}

void DadosQPC80::definir_pontos(const QString& chave, const QStringList& pontos)
{
    Entrada& e = entrada(chave);
    e.texto.clear();
    e.pontos = pontos;
    e.lista = true;
}

QString DadosQPC80::valor(const QString& chave) const
{
    const Entrada* e = achar(chave);
    return e ? e->texto : QString();
}

QStringList DadosQPC80::pontos(const QString& chave) const
{
    const Entrada* e = achar(chave);
    return e ? e->pontos : QStringList();
}

void DadosQPC80::escrever(std::ostream& saida) const
{
    for (const Entrada& e : entradas_) {
        const QString valor = e.lista ? "[" + e.pontos.join(", ") + "]" : e.texto;
        saida << e.chave.toStdString() << ": " << valor.toStdString() << '\n';
    }
    saida.flush();
}

std::vector<std::pair<QString, QString>> DadosQPC80::valores_ficha() const
{
    std::vector<std::pair<QString, QString>> r;
    for (const Entrada& e : entradas_)
        if (!e.lista && FichaCalibracao::e_chave(e.chave))
            r.emplace_back(e.chave, e.texto);
    return r;
}

} // namespace qpc
