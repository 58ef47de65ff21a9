#pragma once

#include "core/celula.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qpc {

// The columns of the results table, in the order they show and print.
enum class ColunaResultado { padrao, teste, erro, incerteza };

struct DefinicaoColuna {
    ColunaResultado coluna;
    // The results model's key ("Teste").
    const char* chave;
    // The window's heading, also the name the checks give it ("Mensurando").
    const char* titulo_janela;
    // The certificate's heading, before the unit when it takes one.
    const char* titulo_certificado;
    // Its place in each row of "tb" and of the results model; -1 for a column
    // worked out from the row, which no file stores.
    int posicao;
    // The certificate heading ends in " (unidade)".
    bool unidade_no_titulo;
    // Printed only when this flag of the settings is on; null: always printed.
    const char* flag;
    // The text of a worked-out column, from the row's stored values.
    QString (*calcular)(const Linha& linha) = nullptr;
};

const std::vector<DefinicaoColuna>& definicoes_colunas();
const DefinicaoColuna& definicao_coluna(ColunaResultado coluna);

// The stored columns' keys, in their order in "tb" (the results model's
// columns).
const QStringList& colunas_resultados();

// A column's text in a row: the stored value (empty past the row's end) or
// the worked-out one.
QString texto_coluna(const DefinicaoColuna& coluna, const Linha& linha);

} // namespace qpc
