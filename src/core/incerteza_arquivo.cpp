/*
 * Converts an uncertainty budget to JSON and back. Writer and reader share two name tables, so a
 * kind or distribution found there reads back as the same enum value. Reading takes the components
 * in order, starts each one from the defaults of its kind and lets the members present override
 * them. The first bad member ends the reading with an exception built by one helper, so the caller
 * gets a whole budget or none.
 */
#include "core/incerteza_arquivo.h"

namespace qpc {

namespace {

using json = nlohmann::ordered_json;

struct Nome {
    const char* texto;
    int valor;
};

// These texts are what the files hold: once one is changed here, files written with the old text
// are refused on reading.
const Nome ESPECIES[] = {
    {"padrao", static_cast<int>(EspecieComponente::padrao)},
    {"resolucao", static_cast<int>(EspecieComponente::resolucao)},
    {"repetibilidade", static_cast<int>(EspecieComponente::repetibilidade)},
    {"histerese", static_cast<int>(EspecieComponente::histerese)},
    {"outra", static_cast<int>(EspecieComponente::outra)},
};

const Nome DISTRIBUICOES[] = {
    {"normal", static_cast<int>(Distribuicao::normal)},
    {"retangular", static_cast<int>(Distribuicao::retangular)},
    {"triangular", static_cast<int>(Distribuicao::triangular)},
    {"u", static_cast<int>(Distribuicao::em_u)},
};

template <size_t N> const char* texto_de(const Nome (&nomes)[N], int valor)
{
    for (const Nome& n : nomes)
        if (n.valor == valor)
            return n.texto;
    // An enumerator added to either enum needs a row in its table, since a value without one is
    // written as the first entry, "padrao" or "normal".
    return nomes[0].texto;
}

FalhaArquivoCalibracao formato(const QString& motivo)
{
    return FalhaArquivoCalibracao(
        FalhaArquivoCalibracao::formato_invalido,
        "O arquivo não é um arquivo de calibração válido: no orçamento de incerteza, " + motivo);
}

// The match is exact, case included: "u" gives em_u, while "U" throws. Here numero is the
// component's place counted from 1 and serves the message alone.
template <size_t N> int valor_de(const Nome (&nomes)[N], const json& j, const char* membro, int numero)
{
    if (!j.is_string())
        throw formato(QString("\"%1\" da componente %2 não é texto.").arg(membro).arg(numero));
    const std::string t = j.get<std::string>();
    for (const Nome& n : nomes)
        if (t == n.texto)
            return n.valor;
    throw formato(QString("a componente %1 tem \"%2\" desconhecido: \"%3\".")
                      .arg(numero)
                      .arg(membro, QString::fromStdString(t)));
}

// An absent member gives an empty text, the same as a member that is present but empty, so a
// caller that must tell them apart tests contains() first. A null counts as a wrong type and
// throws.
QString texto(const json& c, const char* membro, int numero)
{
    const auto it = c.find(membro);
    if (it == c.end())
        return {};
    if (!it->is_string())
        throw formato(QString("\"%1\" da componente %2 não é texto.").arg(membro).arg(numero));
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

json json_orcamento(const OrcamentoIncerteza& orcamento)
{
    json componentes = json::array();
    for (const ComponenteIncerteza& c : orcamento.componentes) {
        json j = json::object();
        j["especie"] = texto_de(ESPECIES, static_cast<int>(c.especie));
        j["nome"] = c.nome.toStdString();
        // As a bare char it would be stored as its character code, a number, which texto() refuses
        // on reading.
        j["tipo"] = std::string(1, c.tipo);
        j["distribuicao"] = texto_de(DISTRIBUICOES, static_cast<int>(c.distribuicao));
        // The figures go out as text, so no conversion to double can alter their digits between
        // saving and reading.
        j["valor"] = c.valor.toStdString();
        j["percentual"] = c.percentual.toStdString();
        j["k"] = c.k.toStdString();
        j["n"] = c.n.toStdString();
        j["m"] = c.m.toStdString();
        j["nu"] = c.nu.toStdString();
        j["coeficiente"] = c.coeficiente.toStdString();
        json linhas = json::array();
        for (int l : c.linhas)
            linhas.push_back(l);
        j["linhas"] = std::move(linhas);
        componentes.push_back(std::move(j));
    }
    json objeto = json::object();
    objeto["componentes"] = std::move(componentes);
    return objeto;
}

OrcamentoIncerteza ler_orcamento(const json& objeto)
{
    OrcamentoIncerteza orcamento;
    if (!objeto.is_object())
        throw formato("o orçamento não é um objeto.");
    const auto it = objeto.find("componentes");
    // A budget object without the list reads as an empty budget, not as an error.
    if (it == objeto.end())
        return orcamento;
    if (!it->is_array())
        throw formato("\"componentes\" não é uma lista.");
    int numero = 0;
    for (const json& j : *it) {
        ++numero;
        if (!j.is_object())
            throw formato(QString("a componente %1 não é um objeto.").arg(numero));
        ComponenteIncerteza c;
        const auto especie = j.find("especie");
        if (especie == j.end())
            throw formato(QString("a componente %1 não diz a sua espécie.").arg(numero));
        c.especie = static_cast<EspecieComponente>(valor_de(ESPECIES, *especie, "especie", numero));
        // This replaces the whole component, so the kind has to be read first and every other
        // member after it; anything set earlier would be lost.
        c = componente_padrao(c.especie);
        if (const auto d = j.find("distribuicao"); d != j.end())
            c.distribuicao = static_cast<Distribuicao>(valor_de(DISTRIBUICOES, *d, "distribuicao", numero));
        // An absent nome, k or m keeps the default of the kind. The members read without this test
        // (valor, percentual, n, nu, coeficiente) become empty when absent, whatever the default
        // held.
        if (j.contains("nome"))
            c.nome = texto(j, "nome", numero);
        // An absent or empty tipo keeps the default's; a lower-case "a" throws.
        const QString tipo = texto(j, "tipo", numero);
        if (tipo == "A" || tipo == "B")
            c.tipo = tipo[0].toLatin1();
        else if (!tipo.isEmpty())
            throw formato(QString("o tipo da componente %1 não é A nem B.").arg(numero));
        c.valor = texto(j, "valor", numero);
        c.percentual = texto(j, "percentual", numero);
        if (j.contains("k"))
            c.k = texto(j, "k", numero);
        c.n = texto(j, "n", numero);
        if (j.contains("m"))
            c.m = texto(j, "m", numero);
        c.nu = texto(j, "nu", numero);
        c.coeficiente = texto(j, "coeficiente", numero);
        if (const auto l = j.find("linhas"); l != j.end()) {
            if (!l->is_array())
                throw formato(QString("\"linhas\" da componente %1 não é uma lista.").arg(numero));
            for (const json& n : *l) {
                // The integer test comes first because get() on a text would throw the library's
                // own exception instead of FalhaArquivoCalibracao. The limits keep the cast to int
                // below in range: 1 and 1000000 pass, while 0, 2.0 and 1000001 throw.
                if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 1000000)
                    throw formato(
                        QString("\"linhas\" da componente %1 tem algo que não é um número de linha.")
                            .arg(numero));
                c.linhas.push_back(static_cast<int>(n.get<long long>()));
            }
        }
        orcamento.componentes.push_back(std::move(c));
    }
    return orcamento;
}

} // namespace qpc
