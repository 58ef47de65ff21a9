#pragma once

#include "instrument/dados_qpc80.h"
#include "instrument/falhas_qpc80.h"
#include "instrument/link_serial.h"
#include "instrument/protocolo_qpc80.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <ostream>

namespace qpc {

// The calibrator's protocol driver, for one exchange over a port the caller
// has already opened: asks for one memory, tests the answer's checksum and
// decodes it. One driver lives for one attempt.
class CalibradorQPC80 {
public:
    // Takes the open port; `despejo` receives the console dump of `dados`.
    explicit CalibradorQPC80(std::unique_ptr<LinkSerial> link, std::ostream& despejo);
    ~CalibradorQPC80();
    CalibradorQPC80(const CalibradorQPC80&) = delete;
    CalibradorQPC80& operator=(const CalibradorQPC80&) = delete;

    // One exchange for "MEM1" to "MEM4". Throws SemDadosRecebidos,
    // ErroChecksum, or std::runtime_error describing the step that failed
    // (then `dados` may hold some keys and is not to be used).
    void ler_memoria(const QString& memoria);
    void fechar();

    const DadosQPC80& dados() const { return dados_; }

    // A 4-byte value field: "OFF" for EE EE EE EE, otherwise the big-endian
    // float divided by `divisor`, as a whole number toward zero for divisor 1
    // or with one decimal per zero of the divisor. Throws std::runtime_error
    // for a field that is not 4 bytes long or holds NaN or an infinity.
    static QString valor_ieee754(const QByteArray& campo, int divisor = 1);

private:
    std::unique_ptr<LinkSerial> link_;
    std::ostream& despejo_;
    DadosQPC80 dados_;
};

} // namespace qpc
