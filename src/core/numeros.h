#pragma once

// Number texts of the instrument link and of the results' error rule. They
// come from C's fixed-point formatting of the exact binary value, never from
// Qt's number formatting, so that every decimal matches what the
// calibrator's float holds.

#include <QString>

namespace qpc {

// "%.*f" of `valor`, with "." as decimal point whatever the C locale says.
// A result whose digits are all zero has no minus sign ("0.000", not
// "-0.000").
QString texto_fixo(double valor, int casas);

// The whole part of `valor`, toward zero, written in full: a float can hold
// 39 digits, more than any 64-bit integer.
QString texto_inteiro(double valor);

// a - b for canonical whole-number texts (optional "-", digits without
// leading zeros) of any length.
QString diferenca_inteiros(const QString& a, const QString& b);

// A decimal number such as "1.5", "-3" or " 2.50 ". False for any other
// text, infinities and NaN included.
bool ler_decimal(const QString& texto, double& valor);

// A decimal number typed with a comma ("2,006", " -0,5 ") in the form the
// program keeps ("2.006", " -0.5 "); any other text unchanged ("1.234,5",
// "1,2,3", "OFF").
QString com_ponto_decimal(const QString& texto);

} // namespace qpc
