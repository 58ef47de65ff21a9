#pragma once

#include <QString>

#include <vector>

namespace qpc::pdf {

// One run of paragraph text with its face and size; `quebra` marks a forced
// line break (its text is empty).
struct Trecho {
    QString texto;
    bool negrito = false;
    double tamanho = 0;
    bool quebra = false;
};

// Reads paragraph mark-up: <b>…</b>, <br/>, <font size=N>…</font> (the size
// quoted or not), the entities &amp; &lt; &gt; &quot; &apos; &nbsp; and
// &#NNN; / &#xHH;. A "<" or "&" that starts nothing is kept as typed.
// Anything else that looks like a tag, or unbalanced tags, throws
// std::runtime_error with a Portuguese description.
std::vector<Trecho> interpretar_marcacao(const QString& marcacao, double tamanho_base);

// Text that shows as typed once put into mark-up.
QString escapar_marcacao(const QString& texto);

} // namespace qpc::pdf
