#pragma once

// The calibrator's pressure units in the D-SI unit notation, with the
// conventional factor of each to the pascal. The factors are the exact or
// conventional values of NIST SP 811 (2008), appendix B.8/B.9, written once
// here as decimal text so that no binary rounding reaches a certificate.

#include <QString>

#include <optional>
#include <vector>

namespace qpc {

struct UnidadeDsi {
    QString nome;           // as the record spells it ("mbar", "kg/cm²")
    QString dsi;            // D-SI unit text; "|" marks a unit outside the SI
    QString fator_pascal;   // 1 unit = fator_pascal Pa, decimal text
    bool precisa_de_pascal; // written as si:hybrid with the value in pascal too
};

const std::vector<UnidadeDsi>& tabela_unidades_dsi();
// The unit named exactly as the record spells it; nothing for another text.
std::optional<UnidadeDsi> unidade_dsi(const QString& nome);

// A D-SI decimal ("-12.5", "0.020", "3"): optional sign, digits with at most
// one ".", no exponent, no comma. The DCC is written only from such texts.
bool decimal_dsi(const QString& texto);

// The exact product of two decimal texts, without trailing zeros after the
// point ("2.5" × "100" = "250"). Both must satisfy decimal_dsi.
QString multiplicar_decimais(const QString& a, const QString& b);

} // namespace qpc
