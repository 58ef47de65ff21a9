#pragma once

// A handler that writes down every event of a JSON pass as one line, so
// that the project's pass and the JSON library's own can be held against
// each other on the same text.

#include "core/percorrer_json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qpc::teste {

struct EventosJson {
    std::string log;

    bool null() { return anotar("null"); }
    bool boolean(bool v) { return anotar(v ? "true" : "false"); }
    bool number_integer(nlohmann::json::number_integer_t v) { return anotar("int " + std::to_string(v)); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return anotar("uint " + std::to_string(v)); }
    bool number_float(nlohmann::json::number_float_t v, const std::string&)
    {
        return anotar("float " + nlohmann::json(v).dump());
    }
    bool string(std::string& v) { return anotar("str " + v); }
    bool binary(nlohmann::json::binary_t&) { return anotar("binary"); }
    bool key(std::string& v) { return anotar("key " + v); }
    bool start_object(std::size_t) { return anotar("{"); }
    bool end_object() { return anotar("}"); }
    bool start_array(std::size_t) { return anotar("["); }
    bool end_array() { return anotar("]"); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool anotar(const std::string& e)
    {
        log += e;
        log += '\n';
        return true;
    }
};

struct ResultadoJson {
    bool aceito;
    std::string log;
};

inline ResultadoJson pela_biblioteca(const std::string& texto)
{
    EventosJson e;
    const bool certo = nlohmann::json::sax_parse(texto.begin(), texto.end(), &e);
    return {certo, e.log};
}

inline ResultadoJson pelo_percurso(const std::string& texto)
{
    EventosJson e;
    const bool certo = percorrer_json(texto.data(), texto.data() + texto.size(), e);
    return {certo, e.log};
}

} // namespace qpc::teste
