#pragma once

#include <QString>
#include <QStringList>

namespace qpc {

// The number after the highest one of the register. Numbers follow a pattern
// when each is a run of digits, optionally behind a prefix without digits
// ("CAL-0099") and optionally followed by "/" and a four-digit year
// ("0042/2025"), and all share the same prefix and the same year form. The
// highest is the latest year, then the largest count; the next keeps its
// prefix, year and zero padding ("0099" → "0100"). Empty numbers are left
// out.
struct ProximoNumero {
    enum class Situacao { achado, registro_vazio, sem_padrao };
    Situacao situacao = Situacao::registro_vazio;
    QString numero; // when achado
    // When sem_padrao: the number outside any pattern, or two numbers of
    // different patterns.
    QStringList fora_do_padrao;
};

ProximoNumero proximo_numero(const QStringList& numeros);

} // namespace qpc
