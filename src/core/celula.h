#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qpc {

// A table cell as a whole row reads it back: a whole number in decimal
// notation (optional sign, digits, blanks around) becomes an integer, any
// other text stays text. The integer is kept as its canonical decimal text
// ("007" -> "7", " -3 " -> "-3", "-0" -> "0") so that no digit count can
// overflow.
struct ValorCelula {
    bool inteiro = false;
    QString texto;

    bool operator==(const ValorCelula& o) const { return inteiro == o.inteiro && texto == o.texto; }
    bool operator!=(const ValorCelula& o) const { return !(*this == o); }
};

using Linha = std::vector<ValorCelula>;
using Matriz = std::vector<Linha>;

ValorCelula ler_celula(const QString& texto);
Linha ler_linha(const QStringList& textos);

// The integer value when it fits in 64 bits; false otherwise (or for text).
bool celula_para_int64(const ValorCelula& c, long long& valor);

// One row or the whole matrix as the diagnostic dump prints it: integers
// bare, text between single quotes, ", " between values.
QString formatar_linha(const Linha& linha);
QString formatar_matriz(const Matriz& matriz);

// The results table's data as the certificate composer reads it: its rows
// read back, in the stored columns' order (colunas_resultados.h).
struct DadosTabela {
    Matriz linhas;
};

} // namespace qpc
