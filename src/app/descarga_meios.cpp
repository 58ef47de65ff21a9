/*
 * Pairs a port listing with a factory of links, either for the system's serial ports or for a
 * simulated calibrator. Each factory call makes a new link, and simulated links share one
 * simulator through the captured pointer.
 */
#include "app/descarga_meios.h"

#include "instrument/link_serial_qt.h"
#include "instrument/listagem_portas_qt.h"
#include "instrument/simulador/link_serial_simulado.h"
#include "instrument/simulador/listagem_portas_simulada.h"
#include "instrument/simulador/simulador_qpc80.h"

#include <stdexcept>

namespace qpc {

MeiosInstrumento meios_reais()
{
    return {std::make_shared<ListagemPortasQt>(), [] { return std::make_unique<LinkSerialQt>(); }};
}

MeiosInstrumento meios_simulados(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo)
{
    // The real ports stay out: the simulated links could not open them anyway.
    return {std::make_shared<ListagemPortasSimulada>(),
            [simulador, ritmo] { return std::make_unique<LinkSerialSimulado>(simulador, ritmo); }};
}

MeiosInstrumento meios_simulados(const QString& arquivo)
{
    CenarioSimulado cenario;
    try {
        cenario = arquivo.isEmpty() ? cenario_padrao() : ler_cenario_arquivo(arquivo);
    } catch (const std::exception& e) {
        // Any standard exception from the scenario leaves as runtime_error, with the file name put
        // before its message.
        throw std::runtime_error(QStringLiteral("Cenário do simulador %1: %2")
                                     .arg(arquivo, QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    // `ritmo` keeps its default, so a scenario from a file runs at the line's pace.
    return meios_simulados(std::make_shared<SimuladorQPC80>(std::move(cenario)));
}

} // namespace qpc
