#pragma once

#include <QString>
#include <QStringList>

namespace qpc {

class FichaCalibracao;
struct ConfiguracoesCertificado;

// Whether `valor` already ends with `unidade` as a word of its own: "10 bar"
// and "10bar" end with bar, "10 mbar" does not. Letters compare in either
// case; an empty unit ends nothing.
bool termina_com_unidade(const QString& valor, const QString& unidade);

// The printed fields the certificate follows with the unit whose value
// already ends with it ("0 a 10 bar" would print "0 a 10 bar bar"), one
// sentence each, in the certificate's order.
QStringList verificar_unidade_repetida(const FichaCalibracao& ficha,
                                       const ConfiguracoesCertificado& configuracoes);

// Placeholder and tooltip of the fields the certificate follows with the unit.
inline constexpr char dica_sem_unidade[] = "sem a unidade: o certificado acrescenta a unidade";

} // namespace qpc
