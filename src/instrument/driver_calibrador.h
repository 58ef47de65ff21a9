#pragma once

// What a calibrator model offers the program. Each model is a driver of its
// own beside this file, listed once in drivers_calibrador().

#include "instrument/dados_qpc80.h"
#include "instrument/descarga.h"
#include "instrument/listagem_portas.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace qpc {

// One memory as the download menu offers it.
struct MemoriaCalibrador {
    QString comando; // what the record keeps in mem_selecionada ("MEM1")
    QString rotulo;  // "Memória 1"
};

// One memory downloaded: the decoded answer, the record values it gives and
// the results rows it makes.
struct DescargaMemoria {
    DadosQPC80 dados;
    std::vector<std::pair<QString, QString>> valores;
    std::vector<QStringList> linhas;
};

class DriverCalibrador {
public:
    virtual ~DriverCalibrador() = default;

    // "QPC-80".
    virtual QString modelo() const = 0;
    // Its calibrator's port among the listed ones, or none.
    virtual std::optional<QString> porta(const std::vector<PortaListada>& portas) const = 0;
    virtual std::vector<MemoriaCalibrador> memorias() const = 0;
    // One download of `alvo.memoria` over links from `criar_link`, the
    // attempts and failures as descarregar (descarga.h) has them.
    virtual DescargaMemoria descarregar(const AlvoDescarga& alvo, const FabricaLink& criar_link,
                                        const PerguntaRepetir& repetir, std::ostream& despejo) const = 0;
};

// Every model the program knows; the first is the one it uses.
const std::vector<std::shared_ptr<const DriverCalibrador>>& drivers_calibrador();

} // namespace qpc
