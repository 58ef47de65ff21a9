#pragma once

#include <stdexcept>

namespace qpc {

// The answer's last byte is not the XOR of the bytes before it.
class ErroChecksum : public std::runtime_error {
public:
    ErroChecksum() : std::runtime_error("Erro de checksum") {}
};

// Not one byte arrived within the read timeout.
class SemDadosRecebidos : public std::runtime_error {
public:
    SemDadosRecebidos() : std::runtime_error("Nenhum dado recebido do instrumento") {}
};

} // namespace qpc
