#pragma once

#include <QString>

#include <optional>

namespace qpc {

// The error of a test value t against a standard value p, both as the driver
// writes them: t - p as a whole number when p has no "." and both are whole
// numbers (exact at any length); in double precision with p's decimals when
// p has a "." and both are decimal numbers; "OFF" otherwise. A download's
// rows and a user's edit of a row share it.
QString erro_ponto(const QString& p, const QString& t);
// The same error, or none when p and t are not both numbers of the rule.
std::optional<QString> erro_esperado(const QString& p, const QString& t);

} // namespace qpc
