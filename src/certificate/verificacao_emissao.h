#pragma once

#include "core/celula.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace qpc {

class FichaCalibracao;
struct ConfiguracoesCertificado;
struct AvaliacaoConformidade;

// The error a row's readings give (the download's rule, which belongs to the
// instrument), or none when they are not both numbers.
using RegraErro = std::function<std::optional<QString>(const QString& padrao, const QString& teste)>;

// What looks wrong in a certificate about to be emitted, one sentence each,
// in the order the form shows the fields; empty when nothing does. Nothing
// here stops an emission: the caller decides (the window asks, the command
// line goes on unless told to be strict).
QStringList verificar_emissao(const FichaCalibracao& ficha, const DadosTabela& tabela,
                              const ConfiguracoesCertificado& configuracoes, const RegraErro& regra_erro);

// What keeps a requested statement of conformity from covering every
// point: a setting that cannot be applied (no tolerance, a span that cannot
// be read), or the rows left "sem avaliação".
QStringList verificar_conformidade(const AvaliacaoConformidade& avaliacao);

// The texts of the settings that hold characters the certificate prints as
// "?", one sentence each.
QStringList verificar_caracteres_configuracoes(const ConfiguracoesCertificado& configuracoes);

// One box text: the heading and the list.
QString texto_verificacao(const QStringList& avisos);

// Shows the list when there is one, with "Emitir assim mesmo" and
// "Cancelar"; true when the emission goes on (also when nothing is listed).
bool confirmar_emissao(const QStringList& avisos, QWidget* dono);

// What could not be written where, in the technician's words: the path, and
// the folder when it does not exist.
QString texto_falha_gravacao(const QString& caminho);

} // namespace qpc
