#pragma once

#include <stdexcept>
#include <string>

namespace qpc {

// A failure of the client database. The text is the engine's own message
// ("unable to open database file", "no such table: CLIENTE", ...), which is
// what the user sees; the stage tells the dialog which title to give it.
class FalhaBanco : public std::runtime_error {
public:
    enum class Etapa { abertura, comando };

    FalhaBanco(Etapa etapa, const std::string& texto) : std::runtime_error(texto), etapa_(etapa) {}

    Etapa etapa() const { return etapa_; }
    bool na_abertura() const { return etapa_ == Etapa::abertura; }

private:
    Etapa etapa_;
};

} // namespace qpc
