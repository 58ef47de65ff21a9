#pragma once

// The checks of what a certificate states: whom and what it is for, and the
// results' numbers that an assessor reads against the standard. Each line
// says what to fix.

#include "core/celula.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qpc {

class FichaCalibracao;
struct ConfiguracoesCertificado;

// The client's name when the client section prints; the instrument's
// identification (N° de Série and N° de Identificação both empty).
QStringList verificar_cliente_instrumento(const FichaCalibracao& ficha,
                                          const ConfiguracoesCertificado& configuracoes);

// The results table: an "OFF" error (always printed) and, while the
// uncertainty column prints, its empty cells and the expanded uncertainties
// smaller than what the instrument's resolution alone contributes,
// k × r/√12 (a digital indicator's half-step, rectangular); `k` is the
// calibration's coverage factor.
QStringList verificar_resultados(const DadosTabela& tabela, const FichaCalibracao& ficha,
                                 const ConfiguracoesCertificado& configuracoes, double k = 2);

// "na linha 3", "nas linhas 1 a 6", "nas linhas 1, 3 e 5 a 7" for 0-based
// rows in ascending order.
QString nas_linhas(const std::vector<size_t>& linhas);

} // namespace qpc
