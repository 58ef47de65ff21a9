#pragma once

// What the simulated calibrator holds, in engineering values, and how each
// memory misbehaves.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace qpc {

// The answer stops after `apos_byte` bytes for `ms` milliseconds, in the next
// `vezes` answers.
struct PausaSimulada {
    int apos_byte = 0;
    int ms = 0;
    int vezes = 1;
};

// How a memory misbehaves when asked for.
struct FalhasSimuladas {
    bool silencio = false;   // never answers
    int checksum_errado = 0; // the next N answers carry a wrong checksum
    int lixo = 0;            // the next N answers are 191 bytes of noise
    std::optional<int>
        resposta_curta;              // every answer cut to N bytes, the last of them the checksum of the rest
    std::optional<int> fechar_linha; // the line drops after N bytes of the answer
    std::optional<PausaSimulada> pausa;
};

// A value field; none is the calibrator's OFF.
using ValorSimulado = std::optional<double>;

struct MemoriaSimulada {
    QString n_serie_ger;          // up to 10 ASCII characters, padded with blanks
    QString certificado_gerador;  // up to 8
    QString validade_certificado; // DDMMYYYY
    QString tag_procedimento;     // up to 14
    int tipo_inst_calibrado = 1;  // codes as they go on the line, listed or not
    int unidade = 1;
    int contato_pressostato = 1;
    ValorSimulado pressao_low, pressao_high;                     // in the unit
    ValorSimulado ma4, ma20;                                     // in mA
    std::vector<std::pair<ValorSimulado, ValorSimulado>> pontos; // (standard, test), at most 16
    FalhasSimuladas falhas;
};

struct CenarioSimulado {
    QString descricao;
    std::array<std::optional<MemoriaSimulada>, 4> memorias; // MEM1 to MEM4; an absent memory is silent
};

// Reads a scenario file's JSON. Throws std::runtime_error naming what is wrong.
CenarioSimulado ler_cenario(const QByteArray& json);
CenarioSimulado ler_cenario_arquivo(const QString& caminho);

// Four small memories that answer well, for a simulator started without a
// scenario file.
CenarioSimulado cenario_padrao();

} // namespace qpc
