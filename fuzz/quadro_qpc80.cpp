// The driver's answer decoding: any bytes the line brings end in the decoded
// result or in one of the driver's exceptions.

#include "instrument/calibrador_qpc80.h"
#include "instrument/link_serial.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

// Answers every request with the fuzzer's bytes, then stays silent.
class LinkFixo : public qpc::LinkSerial {
public:
    explicit LinkFixo(QByteArray resposta) : resposta_(std::move(resposta)) {}
    void abrir(const QString&) override {}
    void escrever(const QByteArray&) override {}
    QByteArray ler(int maximo) override
    {
        const QByteArray parte = resposta_.left(maximo);
        resposta_.remove(0, parte.size());
        return parte;
    }
    void descartar_entrada(int) override {}
    void fechar() override {}

private:
    QByteArray resposta_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    std::ostringstream despejo;
    qpc::CalibradorQPC80 calibrador(
        std::make_unique<LinkFixo>(
            QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho))),
        despejo);
    try {
        calibrador.ler_memoria("MEM1");
    } catch (const std::exception&) {
    }
    return 0;
}
