#pragma once

#include "instrument/dados_qpc80.h"
#include "instrument/link_serial.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace qpc {

struct AlvoDescarga {
    QString porta;
    QString memoria; // "MEM1" to "MEM4"
};

// A fresh, closed link for each attempt.
using FabricaLink = std::function<std::unique_ptr<LinkSerial>()>;

// Asked after three checksum errors in a row: the port and memory for a
// whole new round of three attempts, or none to give up. An empty function
// gives up.
using PerguntaRepetir = std::function<std::optional<AlvoDescarga>()>;

constexpr int TENTATIVAS_DESCARGA = 3;

// One download: up to three attempts while the answer fails its checksum,
// each on a freshly opened port with a fresh driver, the port closed on
// every path. Returns the decoded map. Throws ErroChecksum when the rounds
// end on checksum errors, SemDadosRecebidos at once when nothing
// arrives, and std::runtime_error with its own description for any other
// failure (the port does not open, the answer does not decode, ...).
DadosQPC80 descarregar(const AlvoDescarga& alvo, const FabricaLink& criar_link,
                       const PerguntaRepetir& repetir, std::ostream& despejo);

} // namespace qpc
