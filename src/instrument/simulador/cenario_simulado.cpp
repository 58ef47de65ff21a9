/*
 * Reads a simulator scenario from JSON and checks it strictly, or builds a ready-made one in code.
 * Control goes down the document: ler_cenario checks the root and hands each memory to
 * ler_memoria, which uses the small readers for its fields and ler_falhas for its faults. The path
 * to the current element is passed along as `onde`, so an error names the place it was found.
 * Absent keys take defaults, while unknown keys and wrong types end the reading through falhar.
 */
#include "instrument/simulador/cenario_simulado.h"

#include "core/arquivos.h"
#include "instrument/protocolo_qpc80.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qpc {

namespace {

using json = nlohmann::ordered_json;
namespace q = quadro_qpc80;

// Being noreturn, it lets the readers use a value right after its check, with no error result to
// pass back.
[[noreturn]] void falhar(const QString& descricao)
{
    throw std::runtime_error(("Cenário inválido: " + descricao).toStdString());
}

// Refusing unknown keys keeps a misspelt one from silently turning into a default. A new key must
// therefore be added to the caller's list as well as read. Callers check first that the value is
// an object.
void so_chaves(const json& objeto, std::initializer_list<const char*> chaves, const QString& onde)
{
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        bool conhecida = false;
        for (const char* c : chaves)
            conhecida = conhecida || it.key() == c;
        if (!conhecida)
            falhar(QString("chave desconhecida em %1: %2").arg(onde, QString::fromStdString(it.key())));
    }
}

ValorSimulado ler_valor(const json& v, const QString& onde)
{
    // The match is exact: "off", any other text and null are refused by the number check below.
    if (v.is_string() && v.get<std::string>() == "OFF")
        return std::nullopt;
    if (!v.is_number())
        falhar(QString("%1 deve ser um número ou \"OFF\"").arg(onde));
    return v.get<double>();
}

QString ler_texto(const json& m, const char* chave, int maximo, const QString& onde)
{
    // The presence check has to come first, because indexing a const JSON object with an absent
    // key is not allowed. An absent text is simply empty.
    if (!m.contains(chave))
        return QString();
    const json& v = m[chave];
    if (!v.is_string())
        falhar(QString("%1.%2 deve ser um texto").arg(onde, chave));
    const QString t = QString::fromStdString(v.get<std::string>());
    // Once the text is known to be ASCII, one character is one byte, so the length compared below
    // is also the length in bytes.
    for (const QChar c : t)
        if (c.unicode() > 0x7F)
            falhar(QString("%1.%2 tem caractere não ASCII").arg(onde, chave));
    if (t.size() > maximo)
        falhar(QString("%1.%2 passa de %3 caracteres").arg(onde, chave).arg(maximo));
    return t;
}

int ler_inteiro(const json& m, const char* chave, int padrao, int minimo, int maximo, const QString& onde)
{
    if (!m.contains(chave))
        return padrao;
    const json& v = m[chave];
    // The type is tested before the conversion, which would otherwise cut 2.5 down to 2; a number
    // written 2.0 is refused too. The limits are compared as long long, before the value is
    // narrowed to int.
    if (!v.is_number_integer() || v.get<long long>() < minimo || v.get<long long>() > maximo)
        falhar(QString("%1.%2 deve ser um inteiro de %3 a %4").arg(onde, chave).arg(minimo).arg(maximo));
    return v.get<int>();
}

std::optional<int> ler_inteiro_opcional(const json& m, const char* chave, int minimo, int maximo,
                                        const QString& onde)
{
    if (!m.contains(chave))
        return std::nullopt;
    // The 0 is never returned, since the key is known to be present; it just fills the default's
    // place.
    return ler_inteiro(m, chave, 0, minimo, maximo, onde);
}

FalhasSimuladas ler_falhas(const json& f, const QString& onde)
{
    if (!f.is_object())
        falhar(QString("%1 deve ser um objeto").arg(onde));
    so_chaves(f, {"silencio", "checksum_errado", "lixo", "resposta_curta", "fechar_linha", "pausa"}, onde);
    FalhasSimuladas r;
    if (f.contains("silencio")) {
        if (!f["silencio"].is_boolean())
            falhar(QString("%1.silencio deve ser true ou false").arg(onde));
        r.silencio = f["silencio"].get<bool>();
    }
    r.checksum_errado = ler_inteiro(f, "checksum_errado", 0, 0, 1000000, onde);
    r.lixo = ler_inteiro(f, "lixo", 0, 0, 1000000, onde);
    // These two stay empty when absent, which keeps "not set" apart from a number. For
    // fechar_linha that matters, as 0 is a value it accepts; resposta_curta starts at 1.
    r.resposta_curta = ler_inteiro_opcional(f, "resposta_curta", 1, q::tamanho_resposta, onde);
    r.fechar_linha = ler_inteiro_opcional(f, "fechar_linha", 0, q::tamanho_resposta, onde);
    if (f.contains("pausa")) {
        const json& p = f["pausa"];
        const QString onde_pausa = onde + ".pausa";
        if (!p.is_object())
            falhar(QString("%1 deve ser um objeto").arg(onde_pausa));
        so_chaves(p, {"apos_byte", "ms", "vezes"}, onde_pausa);
        // A pause that leaves out "vezes" counts once, and an empty object gives 0 ms after byte
        // 0. Absent "pausa" leaves the field as FalhasSimuladas sets it.
        r.pausa = PausaSimulada{ler_inteiro(p, "apos_byte", 0, 0, q::tamanho_resposta, onde_pausa),
                                ler_inteiro(p, "ms", 0, 0, 60000, onde_pausa),
                                ler_inteiro(p, "vezes", 1, 0, 1000000, onde_pausa)};
    }
    return r;
}

// An object with no keys is valid: texts are empty, the three codes are 1, and the pressures and
// currents are without a value.
MemoriaSimulada ler_memoria(const json& m, const QString& onde)
{
    if (!m.is_object())
        falhar(QString("%1 deve ser um objeto").arg(onde));
    so_chaves(m,
              {"n_serie_ger", "certificado_gerador", "validate_certificado", "tag_procedimento",
               "tipo_inst_calibrado", "unidade", "contato_pressostato", "pressao_low", "pressao_high", "4ma",
               "20ma", "pontos", "falhas"},
              onde);
    MemoriaSimulada r;
    r.n_serie_ger = ler_texto(m, "n_serie_ger", q::tamanho_n_serie, onde);
    r.certificado_gerador = ler_texto(m, "certificado_gerador", q::tamanho_certificado, onde);
    // The key in the scenario is spelt "validate_certificado", unlike the field; it must stay the
    // same here and in the list above.
    r.validade_certificado = ler_texto(m, "validate_certificado", q::tamanho_data, onde);
    r.tag_procedimento = ler_texto(m, "tag_procedimento", q::tamanho_tag, onde);
    // The codes are limited to what one byte holds and not checked against the code tables, so a
    // scenario may use a code no table lists, such as type 9.
    r.tipo_inst_calibrado = ler_inteiro(m, "tipo_inst_calibrado", 1, 0, 255, onde);
    r.unidade = ler_inteiro(m, "unidade", 1, 0, 255, onde);
    r.contato_pressostato = ler_inteiro(m, "contato_pressostato", 1, 0, 255, onde);
    // An absent key gives the same empty value as "OFF".
    const auto valor = [&](const char* chave) {
        return m.contains(chave) ? ler_valor(m[chave], onde + "." + chave) : std::nullopt;
    };
    r.pressao_low = valor("pressao_low");
    r.pressao_high = valor("pressao_high");
    r.ma4 = valor("4ma");
    r.ma20 = valor("20ma");
    if (m.contains("pontos")) {
        const json& pontos = m["pontos"];
        // Fewer than 16 pairs are accepted and kept as they are; nothing is padded here.
        if (!pontos.is_array() || pontos.size() > q::n_pontos)
            falhar(QString("%1.pontos deve ser uma lista de até %2 pares").arg(onde).arg(q::n_pontos));
        for (size_t i = 0; i < pontos.size(); ++i) {
            const QString o = QString("%1.pontos[%2]").arg(onde).arg(i);
            if (!pontos[i].is_array() || pontos[i].size() != 2)
                falhar(o + " deve ser um par [padrão, teste]");
            // The standard value comes first and the test value second, and either may be "OFF".
            // Both report errors under the pair's path, such as MEM1.pontos[3].
            r.pontos.emplace_back(ler_valor(pontos[i][0], o), ler_valor(pontos[i][1], o));
        }
    }
    if (m.contains("falhas"))
        r.falhas = ler_falhas(m["falhas"], onde + ".falhas");
    return r;
}

MemoriaSimulada memoria_padrao(int i)
{
    MemoriaSimulada m;
    // These texts do not pass through ler_texto, so its limits must be kept by hand: the serial
    // number fills its 10 characters, and the certificate and the date their 8.
    m.n_serie_ger = "QPC8000001";
    m.certificado_gerador = "CAL12345";
    m.validade_certificado = "15082026";
    m.tag_procedimento = QString("PROC-MEM%1").arg(i + 1);
    m.tipo_inst_calibrado = 1;
    m.unidade = 2; // bar
    m.contato_pressostato = 1;
    m.pressao_low = 0.0;
    m.pressao_high = 10.0;
    // The standards run from 0 to 10 in steps of 2, the span set above, and the test values are
    // off by 0, 0.001 and 0.002 in turn: k = 2 gives 4 and 4.002, k = 3 gives 6 and 6.
    for (int k = 0; k <= 5; ++k)
        m.pontos.emplace_back(2.0 * k, 2.0 * k + 0.001 * (k % 3));
    return m;
}

} // namespace

CenarioSimulado ler_cenario(const QByteArray& texto)
{
    json raiz;
    try {
        raiz = json::parse(texto.begin(), texto.end());
    } catch (const json::exception& e) {
        // The library's exceptions are not std::runtime_error, so they are turned into the same
        // kind of error as the other scenario failures.
        falhar(QString("JSON mal formado: %1").arg(e.what()));
    }
    if (!raiz.is_object())
        falhar("o arquivo deve conter um objeto");
    so_chaves(raiz, {"descricao", "memorias"}, "raiz");
    CenarioSimulado c;
    if (raiz.contains("descricao")) {
        if (!raiz["descricao"].is_string())
            falhar("descricao deve ser um texto");
        c.descricao = QString::fromStdString(raiz["descricao"].get<std::string>());
    }
    // Memories the file does not name stay as CenarioSimulado creates them; they do not take the
    // values of cenario_padrao.
    if (raiz.contains("memorias")) {
        const json& memorias = raiz["memorias"];
        if (!memorias.is_object())
            falhar("memorias deve ser um objeto com MEM1 a MEM4");
        for (auto it = memorias.begin(); it != memorias.end(); ++it) {
            const QString nome = QString::fromStdString(it.key());
            // The slot comes from the name and not from the order in the file: "MEM3" goes to
            // index 2 even when it is listed first.
            const int i = memorias_qpc80().indexOf(nome);
            if (i < 0)
                falhar(QString("memória desconhecida: %1").arg(nome));
            c.memorias[static_cast<size_t>(i)] = ler_memoria(it.value(), nome);
        }
    }
    return c;
}

CenarioSimulado ler_cenario_arquivo(const QString& caminho)
{
    return ler_cenario(ler_arquivo(caminho));
}

CenarioSimulado cenario_padrao()
{
    CenarioSimulado c;
    c.descricao = "Manômetro em bar nas quatro memórias";
    // The four memories differ just in their procedure tag, PROC-MEM1 to PROC-MEM4, which shows
    // which one was read.
    for (int i = 0; i < 4; ++i)
        c.memorias[static_cast<size_t>(i)] = memoria_padrao(i);
    return c;
}

} // namespace qpc
