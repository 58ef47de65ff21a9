#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qpc {

// The number after the register's, in the lab's own numbering style. A
// number's counter is its last run of digits, behind a prefix of anything
// (digits and separators included: "LAB-2026-0101") and optionally followed
// by "/" and a four-digit year ("0042/2025"). The style, the prefix and
// whether a year follows, is that of the most recently registered number that
// has a counter; the next number is the largest counter of that style, in its
// latest year, plus one, with the same zero padding ("0099" → "0100"). Numbers
// of other styles or without a counter are left out.
struct ProximoNumero {
    enum class Situacao { achado, registro_vazio, sem_padrao };
    Situacao situacao = Situacao::registro_vazio;
    QString numero; // when achado
    // When achado: the number whose style was followed, its prefix and
    // whether it has a year. When sem_padrao: the most recent number.
    QString estilo_de;
    QString prefixo;
    bool com_ano = false;
};

// `numeros` in the order they were registered; blanks around a number do not
// count, empty ones are left out.
ProximoNumero proximo_numero(const QStringList& numeros);

// The parts of one number as the rule reads them (blanks around it do not
// count); none when it has no counter.
struct PartesNumero {
    QString prefixo;
    QString contador; // the digits as written
    QString ano;      // "/2025" or empty
};
std::optional<PartesNumero> partes_do_numero(const QString& numero);

// The same rule for a register too large to read whole: `estilo` is its most
// recent number with a counter, `maiores` the numbers of that style with the
// largest year and counter, in the order registered (those of other styles
// are left out; the style's own number counts also when not among them).
ProximoNumero proximo_numero_do_estilo(const QString& estilo, const QStringList& maiores);

// What the "+1" button's tooltip says after `p`.
QString dica_proximo_numero(const ProximoNumero& p);

} // namespace qpc
