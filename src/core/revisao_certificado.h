#pragma once

#include <QString>

namespace qpc {

// A certificate issued again under a number issued before: which revision it
// is, the certificate it replaces (the latest earlier emission of the number,
// as it was printed) and why.
struct RevisaoCertificado {
    int numero = 0;           // 1 for the first re-issue
    QString n_substituido;    // the replaced certificate's number
    QString data_substituido; // the emission date printed on it, dd/mm/aaaa
    QString motivo;           // one line, required

    bool operator==(const RevisaoCertificado& o) const
    {
        return numero == o.numero && n_substituido == o.n_substituido &&
               data_substituido == o.data_substituido && motivo == o.motivo;
    }
};

// "Revisão N — substitui o certificado N° X emitido em DD/MM/AAAA. Motivo: …",
// as plain text. A reason that ends in its own full stop is not given another.
QString frase_revisao(const RevisaoCertificado& revisao);

} // namespace qpc
