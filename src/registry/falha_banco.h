#pragma once

#include <stdexcept>
#include <string>

namespace qpc {

// A failure of the client database. The text is the engine's own message
// ("unable to open database file", "no such table: CLIENTE", ...), which is
// what the user sees; the stage tells the dialog which title to give it. A
// change that found no row has no engine text: the dialog says so itself.
class FalhaBanco : public std::runtime_error {
public:
    enum class Etapa { abertura, comando, registro_ausente };

    FalhaBanco(Etapa etapa, const std::string& texto, std::string codigo = {})
        : std::runtime_error(texto), etapa_(etapa), codigo_(std::move(codigo))
    {
    }

    Etapa etapa() const { return etapa_; }
    bool na_abertura() const { return etapa_ == Etapa::abertura; }
    // The server's SQLSTATE ("23505" for a unique rule broken); empty for
    // the local file.
    const std::string& codigo() const { return codigo_; }

private:
    Etapa etapa_;
    std::string codigo_;
};

} // namespace qpc
