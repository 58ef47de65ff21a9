/*
 * Turns the system's description of a port into the listed form, then finds the calibrator by
 * searching the identification text built here, so a change to that text can change which port is
 * chosen.
 */
#include "instrument/listagem_portas.h"

namespace qpc {

QString identificacao_hw(bool tem_ids_usb, quint16 vid, quint16 pid, const QString& numero_serie)
{
    if (!tem_ids_usb)
        return QString();
    const auto h = [](quint16 v) { return QString::number(v, 16).toUpper().rightJustified(4, '0'); };
    return QString("USB VID:PID=%1:%2 SER=%3").arg(h(vid), h(pid), numero_serie);
}

PortaListada porta_listada(const PortaSistema& porta)
{
    // With one id missing the text is "", so the zeros from value_or never show up in it.
    const bool ids = porta.vid && porta.pid;
    return {porta.nome,
            identificacao_hw(ids, porta.vid.value_or(0), porta.pid.value_or(0), porta.numero_serie),
            porta.numero_serie};
}

std::optional<QString> porta_calibrador(const std::vector<PortaListada>& portas)
{
    const PortaListada* candidata = nullptr;
    // There is no early exit: a later match replaces an earlier one, and the prefix is tested on
    // the final candidate alone.
    for (const PortaListada& p : portas)
        if (p.identificacao_hw.contains("6001"))
            candidata = &p;
    if (candidata && candidata->numero_serie.startsWith(PREFIXO_CALIBRADOR))
        return candidata->nome;
    return std::nullopt;
}

} // namespace qpc
