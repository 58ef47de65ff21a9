#pragma once

#include <stdexcept>

namespace qpc {

// The answer's last byte is not the XOR of the bytes before it.
class ChecksumError : public std::runtime_error {
public:
    ChecksumError() : std::runtime_error("Erro de checksum") {}
};

// Not one byte arrived within the read timeout.
class NoSerialDataReceived : public std::runtime_error {
public:
    NoSerialDataReceived() : std::runtime_error("Nenhum dado recebido do instrumento") {}
};

// Kept beside the other two for callers that name it; the driver never raises it.
class NotAvaiablePort : public std::runtime_error {
public:
    NotAvaiablePort() : std::runtime_error("Porta do instrumento indisponível") {}
};

} // namespace qpc
