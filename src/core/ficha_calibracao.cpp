/*
 * Stores the record's fields as observable texts, in the order of the campos_ficha table. A key's
 * position in chaves_campos() is also its index in that table and in campos_, so the three must
 * stay aligned.
 */
#include "core/ficha_calibracao.h"

#include "core/campos_ficha.h"

#include <stdexcept>

namespace qpc {

void ValorTexto::definir(const QString& texto)
{
    // Equal text emits nothing, which also ends the loop when two listeners set each other.
    if (texto == texto_)
        return;
    texto_ = texto;
    emit alterado(texto_);
}

const QStringList& FichaCalibracao::chaves()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const CampoFicha& c : campos_ficha)
            if (!c.objeto)
                l << QString::fromLatin1(c.chave);
        return l;
    }();
    return lista;
}

bool FichaCalibracao::e_chave(const QString& chave)
{
    return chaves().contains(chave);
}

const QStringList& FichaCalibracao::chaves_campos()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const CampoFicha& c : campos_ficha)
            l << QString::fromLatin1(c.chave);
        return l;
    }();
    return lista;
}

const CampoFicha* FichaCalibracao::definicao(const QString& chave)
{
    const int i = chaves_campos().indexOf(chave);
    return i < 0 ? nullptr : &campos_ficha[i];
}

FichaCalibracao::FichaCalibracao(QObject* pai) : QObject(pai)
{
    for (int i = 0; i < numero_campos_ficha; ++i)
        campos_.push_back(new ValorTexto(this));
}

ValorTexto& FichaCalibracao::campo(const QString& chave)
{
    const int i = chaves_campos().indexOf(chave);
    // An unknown key throws instead of creating a field; definicao() answers null for it.
    if (i < 0)
        throw std::out_of_range("Chave desconhecida no registro: " + chave.toStdString());
    return *campos_[static_cast<size_t>(i)];
}

const ValorTexto& FichaCalibracao::campo(const QString& chave) const
{
    return const_cast<FichaCalibracao*>(this)->campo(chave);
}

} // namespace qpc
