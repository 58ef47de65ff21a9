#pragma once

// The measurement uncertainty of each results row, from a budget of
// contributions (GUM, JCGM 100:2008: combined standard uncertainty §5,
// Welch-Satterthwaite G.4, Student's t for the coverage factor, rounding of
// the expanded uncertainty §7.2.6; ILAC P14: the item's own resolution
// belongs in it). No widgets: the dialog, the certificate and the command
// line share it.

#include "core/celula.h"

#include <QString>

#include <optional>
#include <vector>

namespace qpc {

enum class EspecieComponente {
    padrao,         // the calibrator: U_p with its k, or an accuracy limit ±a
    resolucao,      // the instrument's resolution r: u = r/√12
    repetibilidade, // experimental standard deviation s of n readings: u = s/√m
    histerese,      // largest rising/falling difference h: u = h/√12
    outra,          // a typed value with its distribution
};

enum class Distribuicao { normal, retangular, triangular, em_u };

// One contribution as the user gives it. Numbers are texts with "." as
// decimal point, as everywhere in the calibration file; an empty text takes
// the default written beside it.
struct ComponenteIncerteza {
    EspecieComponente especie = EspecieComponente::outra;
    QString nome;
    char tipo = 'B'; // 'A' or 'B'
    // padrao: normal (valor = U_p, with k) or retangular (valor = a);
    // outra: any; the other kinds have their own and ignore it.
    Distribuicao distribuicao = Distribuicao::normal;
    // U_p, a, r, h, s or the typed half-width/value, in the record's unit.
    // For resolucao, empty means the record's Resolução.
    QString valor;
    // % of the reading (the row's Padrão) added to `valor`; padrao and outra.
    QString percentual;
    QString k;           // divisor of a normal value; empty: 2
    QString n;           // repetibilidade: number of readings of s (ν = n − 1)
    QString m;           // repetibilidade: readings averaged per table value; empty: 1
    QString nu;          // degrees of freedom; empty: infinite (not repetibilidade)
    QString coeficiente; // sensitivity coefficient; empty: 1
    // 1-based row numbers it applies to; empty: every row.
    std::vector<int> linhas;

    bool operator==(const ComponenteIncerteza& o) const;
    bool operator!=(const ComponenteIncerteza& o) const { return !(*this == o); }
};

struct OrcamentoIncerteza {
    std::vector<ComponenteIncerteza> componentes;

    bool operator==(const OrcamentoIncerteza& o) const { return componentes == o.componentes; }
    bool operator!=(const OrcamentoIncerteza& o) const { return !(*this == o); }
};

// The fixed name, type and distribution that each built-in kind starts with.
ComponenteIncerteza componente_padrao(EspecieComponente especie);
QString nome_especie(EspecieComponente especie);
QString nome_distribuicao(Distribuicao distribuicao);

// What is wrong with a contribution, one Portuguese line each, naming it;
// empty when it can be computed. Row numbers are checked against
// `numero_linhas`.
QStringList problemas_componente(const ComponenteIncerteza& c, int numero_linhas);

// A decimal number digitos × 10^expoente, exact.
struct ValorDecimal {
    long long digitos = 0;
    int expoente = 0;

    bool operator==(const ValorDecimal& o) const { return digitos == o.digitos && expoente == o.expoente; }
};

// The coverage factor for a coverage probability of 95.45 % (that of k = 2
// for a normal distribution): Student's t for ν degrees of freedom
// (infinity gives 2), computed, not looked up. fator_abrangencia_centesimos
// is t rounded to two decimals as the GUM's Table G.2 prints it; that is the
// k that multiplies u_c, so the k printed on the certificate reproduces U.
double t_student_95(double nu);
int fator_abrangencia_centesimos(double nu);

// The effective degrees of freedom are truncated to the next lower integer
// before t is taken (GUM G.4.1), which errs on the side of a larger k.
double nu_efetivo_truncado(double nu_efetivo);

// U rounded up to two significant digits, in decimal: the double is first
// read at 12 significant digits (what lies below is the noise of binary
// arithmetic, not a digit of the value), then any further digit rounds the
// second significant digit up. 0.0231 -> 0.024, 0.0230 -> 0.023,
// 1.01 -> 1.1. Zero, negatives and non-finite values give none.
std::optional<ValorDecimal> arredondar_para_cima(double valor);

// The decimals of a row's numbers: those of its Padrão text, or of its
// Teste text when Padrão is not a number; 0 when neither is.
int casas_da_linha(const Linha& linha);

// U as the table holds it ("." as separator): its own digits, padded with
// zeros toward `casas` only while a padded zero is still one of the two
// significant digits (0.20 with 3 row decimals stays "0.20"; 0.024 with 1
// row decimal stays "0.024").
QString texto_decimal(const ValorDecimal& v, int casas_linha);

// One contribution as it counts for one row.
struct ParcelaIncerteza {
    const ComponenteIncerteza* componente = nullptr;
    double u = 0;            // standard uncertainty of the input, in the unit
    double contribuicao = 0; // |c|·u
    double nu = 0;           // infinity when not given
};

struct IncertezaLinha {
    bool calculada = false;
    QString motivo; // why not, when not calculada
    std::vector<ParcelaIncerteza> parcelas;
    double u_c = 0;
    double nu_efetivo = 0; // Welch-Satterthwaite, before truncation
    int k_centesimos = 0;
    ValorDecimal U;
    QString texto; // U as the table holds it
};

// Every row of `linhas` (columns Padrão, Teste, ...) against the budget;
// the record's Resolução and unit stand in for a resolution term left
// empty. An empty budget calculates no row.
std::vector<IncertezaLinha> calcular_incerteza(const OrcamentoIncerteza& orcamento, const Matriz& linhas,
                                               const QString& resolucao_registro, const QString& unidade);

// Whether an Incerteza cell holds something other than the budget's U for
// its row: a number that differs in value (0.0240 equals 0.024), or a text
// that is not a number. An empty cell is not an override, only unfilled.
bool incerteza_sobrescrita(const QString& celula, const IncertezaLinha& calculada);

} // namespace qpc
