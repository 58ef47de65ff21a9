#pragma once

// The checks of what a certificate states: whom and what it is for, and the
// results' numbers that an assessor reads against the standard. Each line
// says what to fix.

#include "core/celula.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qpc {

class FichaCalibracao;
struct ConfiguracoesCertificado;

// The client's name when the client section prints; the instrument's
// identification (N° de Série and N° de Identificação both empty).
QStringList verificar_cliente_instrumento(const FichaCalibracao& ficha,
                                          const ConfiguracoesCertificado& configuracoes);

// The items of ISO/IEC 17025 the settings print: an empty field behind a
// flag that is on, the site's address of a calibration at the client's, and
// a date of receipt that is not a date or comes after the calibration.
QStringList verificar_itens_iso17025(const FichaCalibracao& ficha,
                                     const ConfiguracoesCertificado& configuracoes);

// The results table: an "OFF" error (always printed) and, while the
// uncertainty column prints, its empty cells and the expanded uncertainties
// smaller than what the instrument's resolution alone contributes,
// k × r/√12 (a digital indicator's half-step, rectangular); `k` is the
// calibration's coverage factor.
QStringList verificar_resultados(const DadosTabela& tabela, const FichaCalibracao& ficha,
                                 const ConfiguracoesCertificado& configuracoes, double k = 2);

// A real date written as the program writes them, dd/mm/aaaa.
std::optional<QDate> ler_data(const QString& texto);

// "na linha 3", "nas linhas 1 a 6", "nas linhas 1, 3 e 5 a 7" for 0-based
// rows in ascending order.
QString nas_linhas(const std::vector<size_t>& linhas);

} // namespace qpc
