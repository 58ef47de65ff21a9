#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qpc {

struct PortaListada {
    QString nome;             // how the system names the port ("COM3", "/dev/ttyUSB0")
    QString identificacao_hw; // "USB VID:PID=vvvv:pppp SER=serial", or "" without USB ids
    QString numero_serie;     // USB serial number, "" when there is none
};

// The serial ports the system lists, in its order.
class ListagemPortas {
public:
    virtual ~ListagemPortas() = default;
    virtual std::vector<PortaListada> listar() const = 0;
};

// The text that starts the USB serial number of every calibrator.
inline const QString PREFIXO_CALIBRADOR = QStringLiteral("QPC80-SN");

// The hardware identification text of a port: USB ids in 4 upper-case hex
// digits and the serial number, or "" for a port without USB ids.
QString identificacao_hw(bool tem_ids_usb, quint16 vid, quint16 pid, const QString& numero_serie);

// One port as the system's listing (QSerialPortInfo) describes it. On
// Windows the ids and the serial number come from the device's instance id
// ("USB\\VID_0403&PID_6001\\QPC80-SN0042", or with the FTDI driver
// "FTDIBUS\\VID_0403+PID_6001+QPC80-SN0042A\\0000", whose serial carries the
// channel letter); ports known only from the registry have none.
struct PortaSistema {
    QString nome; // "COM3", "ttyUSB0"
    std::optional<quint16> vid;
    std::optional<quint16> pid;
    QString numero_serie;
};

// The listed port: USB ids only when both are known.
PortaListada porta_listada(const PortaSistema& porta);

// The calibrator's port name: the last port whose identification contains
// "6001", provided its serial number begins with PREFIXO_CALIBRADOR. None
// when there is no such candidate or the candidate lacks the prefix.
std::optional<QString> porta_calibrador(const std::vector<PortaListada>& portas);

} // namespace qpc
