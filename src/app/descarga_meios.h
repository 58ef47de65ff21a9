#pragma once

#include "instrument/descarga.h"
#include "instrument/driver_calibrador.h"
#include "instrument/listagem_portas.h"

#include <QString>

#include <memory>

namespace qpc {

class SimuladorQPC80;

// How the main window reaches the calibrator: the listing the port watch
// reads on a thread of its own and the links a download opens on its worker. The
// factory outlives the window when a download does, so it holds what it
// needs by value and never refers to the window.
struct MeiosInstrumento {
    std::shared_ptr<const ListagemPortas> portas;
    FabricaLink criar_link;
    // The calibrator model at the other end of the links.
    std::shared_ptr<const DriverCalibrador> driver = drivers_calibrador().front();
};

// The system's serial ports, opened through Qt SerialPort.
MeiosInstrumento meios_reais();
// Only the simulated calibrator's port, served in-process (at the line's
// pace when `ritmo`).
MeiosInstrumento meios_simulados(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo = true);
// The same with the scenario in `arquivo`, or the built-in one for an empty
// name. Throws std::runtime_error naming the file and what is wrong in it.
MeiosInstrumento meios_simulados(const QString& arquivo);

} // namespace qpc
