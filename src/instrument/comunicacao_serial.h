#pragma once

#include "instrument/dados_qpc80.h"
#include "instrument/falhas_qpc80.h"
#include "instrument/link_serial.h"
#include "instrument/protocolo_qpc80.h"

#include <QByteArray>
#include <QString>

#include <iostream>
#include <map>
#include <memory>

namespace qpc {

// The driver for one exchange with the calibrator over a port the caller has
// already opened: asks for one memory, tests the answer's checksum and
// decodes it. One driver lives for one attempt.
class QPC80 {
public:
    // Takes the open port; `despejo` receives the console dump of `dados`.
    explicit QPC80(std::unique_ptr<LinkSerial> ser, std::ostream& despejo = std::cout);
    ~QPC80();
    QPC80(const QPC80&) = delete;
    QPC80& operator=(const QPC80&) = delete;

    // One exchange for "MEM1" to "MEM4". Throws NoSerialDataReceived,
    // ChecksumError, or std::runtime_error describing the step that failed
    // (then `dados` may hold some keys and is not to be used).
    void get_results(const QString& mem);
    void close();

    const DadosQPC80& dados() const { return dados_; }

    const std::map<int, QString>& tipo_inst_calibrado() const { return tabela_tipos_instrumento(); }
    const std::map<int, UnidadeQPC80>& unidade() const { return tabela_unidades(); }
    const std::map<int, QString>& contato_pressostato() const { return tabela_contatos(); }

    // A 4-byte value field: "OFF" for EE EE EE EE, otherwise the big-endian
    // float divided by `divisor`, as a whole number toward zero for divisor 1
    // or with one decimal per zero of the divisor. Throws std::runtime_error
    // for a field that is not 4 bytes long or holds NaN or an infinity.
    static QString IEE754(const QByteArray& campo, int divisor = 1);

private:
    std::unique_ptr<LinkSerial> ser_;
    std::ostream& despejo_;
    DadosQPC80 dados_;
};

} // namespace qpc
