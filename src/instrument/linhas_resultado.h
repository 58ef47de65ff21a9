#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qpc {

// The error of a test value t against a standard value p, both as the driver
// writes them: t - p as a whole number when p has no "." and both are whole
// numbers (exact at any length); in double precision with p's decimals when
// p has a "." and both are decimal numbers; "OFF" otherwise.
QString erro_ponto(const QString& p, const QString& t);
// The same error, or none when p and t are not both numbers of the rule.
std::optional<QString> erro_esperado(const QString& p, const QString& t);

// One row [p, t, e, ""] per point pair, in order, skipping the pairs where p,
// t and e are all "OFF".
std::vector<QStringList> linhas_resultado(const QStringList& pontos_padrao, const QStringList& pontos_teste);

} // namespace qpc
