/*
 * Turns a calibration record, its results rows and its optional objects into JSON text and back.
 * Writing streams "tb" and "tk_vars" straight into a byte array, then appends the named objects
 * that have content. Reading checks size and encoding, then makes one SAX pass that collects rows
 * and record values. Only when that pass met a known object name is the text parsed again into a
 * tree, from which those objects are taken. Reading reports its own failures as
 * FalhaArquivoCalibracao with a kind, while text that grows too large in writing throws
 * std::runtime_error.
 */
#include "core/arquivo_calibracao.h"

#include "core/arquivos.h"
#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "core/incerteza_arquivo.h"
#include "core/percorrer_json.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qpc {

namespace {

using json = nlohmann::ordered_json;

const QString FORMATO = "O arquivo não é um arquivo de calibração válido: ";

// A row of the results table as the program writes it, for reserving room.
constexpr int CELULAS_POR_LINHA = 4;

FalhaArquivoCalibracao formato(const QString& motivo)
{
    return FalhaArquivoCalibracao(FalhaArquivoCalibracao::formato_invalido, FORMATO + motivo);
}

// Built from the same constant the size checks use, so the limit quoted to the user follows any
// change to it.
QString texto_arquivo_grande()
{
    return "O arquivo passa de " + texto_megabytes(TAMANHO_MAXIMO_CALIBRACAO) +
           ", o tamanho máximo de um arquivo de calibração.";
}

FalhaArquivoCalibracao json_invalido()
{
    return FalhaArquivoCalibracao(FalhaArquivoCalibracao::json_invalido, "Erro ao decodificar o arquivo");
}

// ---- Writing: the layout of dump(4, ' ', true), streamed ----

void escrever_texto(QByteArray& saida, const QString& texto)
{
    // Most values are plain ASCII and go as they are; anything that needs
    // escaping goes through the JSON library's own escaping.
    bool simples = true;
    // Only 0x20 to 0x7e without quote and backslash counts as plain, which is what lets `toLatin1`
    // below copy one byte per character with no loss.
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == '"' || u == '\\') {
            simples = false;
            break;
        }
    }
    if (simples) {
        saida += '"';
        saida += texto.toLatin1();
        saida += '"';
    } else {
        saida += json(texto.toStdString()).dump(-1, ' ', true);
    }
}

void escrever_celula(QByteArray& saida, const ValorCelula& c)
{
    // A cell that converts goes out as a bare JSON number, any other as quoted text. The reader
    // turns both into strings, so the difference shows only in the file.
    long long n = 0;
    if (celula_para_int64(c, n))
        saida += QByteArray::number(n);
    else
        // An integer beyond 64 bits stays text; it reads back the same.
        escrever_texto(saida, c.texto);
}

// ---- The objects after "tk_vars" ----

const char* const CHAVE_CONFORMIDADE = "conformidade";

// The objects that keep record fields, each once, in the order of the fields.
std::vector<const char*> objetos_de_campos(const CamposArquivo& campos)
{
    // A null `objeto` marks a field that lives in "tk_vars" and names no object.
    std::vector<const char*> nomes;
    for (const CampoFicha& c : campos)
        if (c.objeto && std::none_of(nomes.begin(), nomes.end(), [&c](const char* n) {
                // Compared as text, since equal names may sit at different addresses.
                return QLatin1String(n) == QLatin1String(c.objeto);
            }))
            nomes.push_back(c.objeto);
    return nomes;
}

bool e_membro_objeto(const std::string& nome, const CamposArquivo& campos)
{
    // Decides whether the file needs the second parse: an object name not recognised here would
    // never be read.
    if (nome == CHAVE_ORCAMENTO_INCERTEZA || nome == CHAVE_CONFORMIDADE)
        return true;
    for (const CampoFicha& c : campos)
        if (c.objeto && nome == c.objeto)
            return true;
    return false;
}

bool e_chave_tk_vars(const QString& chave, const CamposArquivo& campos)
{
    // A field that belongs to an object is refused here, so a copy of it found under "tk_vars" is
    // ignored.
    for (const CampoFicha& c : campos)
        if (!c.objeto && chave == QLatin1String(c.chave))
            return true;
    return false;
}

const CampoFicha* campo_em_objeto(const QString& chave, const CamposArquivo& campos)
{
    // The result points into `campos`, and the writer later compares these addresses, so the same
    // table must be used and stay alive throughout.
    for (const CampoFicha& c : campos)
        if (c.objeto && chave == QLatin1String(c.chave))
            return &c;
    return nullptr;
}

// The record fields an object keeps, in field order: what the file has of
// them, as text.
void ler_campos_objeto(const json& documento, const char* objeto, const CamposArquivo& campos,
                       std::vector<std::pair<QString, QString>>& ficha)
{
    // A file without the object is valid and adds nothing to the record.
    const auto it = documento.find(objeto);
    if (it == documento.end())
        return;
    const QString nome = QString("\"%1\"").arg(QLatin1String(objeto));
    if (!it->is_object())
        throw formato(nome + " deve ser um objeto.");
    // Walking the field table rather than the file's members gives a fixed order and passes over
    // members the table does not have.
    for (const CampoFicha& c : campos) {
        if (!c.objeto || QLatin1String(c.objeto) != QLatin1String(objeto))
            continue;
        const auto membro = it->find(c.chave);
        // A missing member adds no entry, which keeps it distinct from one present with empty
        // text.
        if (membro == it->end())
            continue;
        if (!membro->is_string())
            throw formato(QString("o valor de \"%1\" em %2 não é texto.").arg(QLatin1String(c.chave), nome));
        ficha.emplace_back(QString::fromLatin1(c.chave), QString::fromStdString(membro->get<std::string>()));
    }
}

template <typename Enum, size_t N>
const char* nome_enum(const std::pair<Enum, const char*> (&nomes)[N], Enum valor)
{
    for (const auto& [v, n] : nomes)
        if (v == valor)
            return n;
    // A value outside the table takes the first name, so the first row of each table doubles as
    // the fallback.
    return nomes[0].second;
}

// These tables serve both writing and reading. The names are part of the file format: renaming one
// makes files that hold the old name fail in `ler_conformidade`.
const std::pair<FormaTolerancia, const char*> nomes_forma[] = {
    {FormaTolerancia::valor, "valor"},
    {FormaTolerancia::percentual_leitura, "percentual_leitura"},
    {FormaTolerancia::percentual_faixa, "percentual_faixa"},
    {FormaTolerancia::valor_mais_percentual, "valor_mais_percentual"},
};
const std::pair<RegraDecisao, const char*> nomes_regra[] = {
    {RegraDecisao::aceitacao_simples, "aceitacao_simples"},
    {RegraDecisao::banda_guarda_u, "banda_guarda_u"},
    {RegraDecisao::banda_guarda_r, "banda_guarda_r"},
    {RegraDecisao::nao_binaria, "nao_binaria"},
};

// The ordered JSON type keeps members in the order of these assignments, so moving a line changes
// the file. All of them are written, even when their text is empty.
json json_conformidade(const ConfiguracaoConformidade& c)
{
    json j = json::object();
    j["forma_tolerancia"] = nome_enum(nomes_forma, c.forma);
    j["valor"] = c.valor.toStdString();
    j["percentual"] = c.percentual.toStdString();
    j["assimetrica"] = c.assimetrica;
    j["valor_inferior"] = c.valor_inferior.toStdString();
    j["percentual_inferior"] = c.percentual_inferior.toStdString();
    j["regra"] = nome_enum(nomes_regra, c.regra);
    j["fator_r"] = c.fator_r.toStdString();
    j["especificacao"] = c.especificacao.toStdString();
    return j;
}

// Members it does not know are left alone; a known one of the wrong kind,
// or a rule it does not know, makes the file wrong rather than guessed.
ConfiguracaoConformidade ler_conformidade(const json& j)
{
    const QString nome = QString("\"%1\"").arg(CHAVE_CONFORMIDADE);
    if (!j.is_object())
        throw formato(nome + " deve ser um objeto.");
    // Starts from the structure's own defaults; a member absent from the file leaves its default
    // in place.
    ConfiguracaoConformidade c;
    // Leaves the destination untouched when the member is absent and throws when it is not a
    // string, so a bare number such as 5 is refused where "5" is accepted.
    const auto texto = [&](const char* chave, QString& destino) {
        const auto it = j.find(chave);
        if (it == j.end())
            return;
        if (!it->is_string())
            throw formato(QString("o valor de \"%1\" em %2 não é texto.").arg(chave, nome));
        destino = QString::fromStdString(it->get<std::string>());
    };
    // Maps a name from the file to its enum value: "banda_guarda_u" gives
    // RegraDecisao::banda_guarda_u. Absent and empty text both keep the default, and any other
    // unlisted name throws.
    const auto escolha = [&](const char* chave, const auto& nomes, auto& destino) {
        QString t;
        texto(chave, t);
        if (t.isEmpty())
            return;
        for (const auto& [v, n] : nomes)
            if (t == QLatin1String(n)) {
                destino = v;
                return;
            }
        throw formato(QString("%1 em %2 não é conhecido: \"%3\".").arg(chave, nome, t));
    };
    escolha("forma_tolerancia", nomes_forma, c.forma);
    texto("valor", c.valor);
    texto("percentual", c.percentual);
    // Only a JSON true or false is taken; 1 or "true" makes the file invalid.
    if (const auto it = j.find("assimetrica"); it != j.end()) {
        if (!it->is_boolean())
            throw formato(QString("o valor de \"assimetrica\" em %1 não é true nem false.").arg(nome));
        c.assimetrica = it->get<bool>();
    }
    texto("valor_inferior", c.valor_inferior);
    texto("percentual_inferior", c.percentual_inferior);
    escolha("regra", nomes_regra, c.regra);
    texto("fator_r", c.fator_r);
    texto("especificacao", c.especificacao);
    return c;
}

void escrever_objeto(QByteArray& saida, const char* nome, const json& valor)
{
    // Nested one level below the top: every line after the first moves in.
    QByteArray texto = QByteArray::fromStdString(valor.dump(4, ' ', true));
    // A member that the dump indents by 4 spaces ends up at 8. Line breaks inside strings are
    // already escaped by the dump, so only layout breaks are touched.
    texto.replace("\n", "\n    ");
    // The leading comma relies on something standing before it, which holds because "tb" and
    // "tk_vars" are written first, even when empty.
    saida += ",\n    \"";
    saida += nome;
    saida += "\": ";
    saida += texto;
}

// ---- Reading: one SAX pass, no document tree ----

// A JSON number written without fraction or exponent.
bool literal_inteiro(const std::string& literal)
{
    // Skips one leading minus sign and requires at least one digit after it: "-12" passes, while
    // "-", "1.0" and "1e3" do not.
    const size_t inicio = !literal.empty() && literal[0] == '-' ? 1 : 0;
    return literal.size() > inicio && std::all_of(literal.begin() + static_cast<std::ptrdiff_t>(inicio),
                                                  literal.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Follows the file's shape and keeps only what Open needs. Errors of shape
// are noted, not thrown, so that a JSON error later in the text still wins,
// and they are reported in the order a whole-document check finds them. A
// repeated member counts with its last value, in its first place.
class LeitorCalibracao {
public:
    using string_t = json::string_t;

    // Keeps a reference to the field table, which must outlive the reader.
    explicit LeitorCalibracao(const CamposArquivo& campos) : campos_(campos) {}

    // Null and booleans share one kind because neither is accepted as a cell or as a record value;
    // their content is not kept.
    bool null() { return escalar(Escalar::outro, {}); }
    bool boolean(bool) { return escalar(Escalar::outro, {}); }
    bool number_integer(json::number_integer_t v) { return escalar(Escalar::numero, QString::number(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return escalar(Escalar::numero, QString::number(v)); }
    bool number_float(json::number_float_t v, const string_t& literal)
    {
        // A whole number past 64 bits arrives as a double; its own digits
        // are what the file says.
        if (literal_inteiro(literal))
            return escalar(Escalar::numero, QString::fromStdString(literal));
        // Other floats take the library's own number text, not the file's spelling: 1.50 becomes
        // "1.5".
        return escalar(Escalar::numero, QString::fromStdString(json(v).dump()));
    }
    bool string(string_t& v) { return escalar(Escalar::texto, QString::fromStdString(v)); }
    bool binary(json::binary_t&) { return escalar(Escalar::outro, {}); }
    bool start_object(std::size_t) { return abrir(true); }
    bool start_array(std::size_t) { return abrir(false); }
    bool end_object() { return fechar(); }
    bool end_array() { return fechar(); }
    bool key(string_t& nome)
    {
        // Keys inside a skipped container must not disturb the member or slot being tracked
        // outside it.
        if (ignorando())
            return true;
        // Depth 1 is directly inside the top object, so the key names a top-level member. The
        // choice stays in force for everything nested in its value.
        if (profundidade_ == 1) {
            membro_ = nome == "tb" ? Membro::tb : nome == "tk_vars" ? Membro::tk_vars : Membro::outro;
            // Read from a document tree once the pass is through; most files
            // have none of them.
            if (membro_ == Membro::outro && e_membro_objeto(nome, campos_))
                tem_objetos_ = true;
        } else if (profundidade_ == 2 && membro_ == Membro::tk_vars && vars_ == Estado::certo) {
            const QString chave = QString::fromStdString(nome);
            // -1 tells `valor` to drop the value that follows; it stays so for keys the field
            // table does not place in "tk_vars".
            chave_ = -1;
            if (!e_chave_tk_vars(chave, campos_))
                return true;
            // A repeated key finds its earlier slot, so the new value replaces the old one without
            // changing the order.
            for (size_t i = 0; i < valores_.size() && chave_ < 0; ++i)
                if (valores_[i].chave == chave)
                    chave_ = static_cast<int>(i);
            if (chave_ < 0) {
                chave_ = static_cast<int>(valores_.size());
                valores_.push_back({chave, {}, false});
            }
        }
        return true;
    }
    // Returning false stops the parse, and the caller then reports the file as invalid JSON.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // After a successful parse: the content, or the first shape error.
    ConteudoCalibracao conteudo()
    {
        // The order of these checks decides which error is reported when there are several: the
        // top value, "tb", "tk_vars", the first bad row, then the first record value that is not
        // text.
        if (!topo_objeto_)
            throw formato("o conteúdo não é um objeto JSON.");
        if (tb_ != Estado::certo)
            throw formato("\"tb\" deve ser uma lista de linhas.");
        if (vars_ != Estado::certo)
            throw formato("\"tk_vars\" deve ser um objeto.");
        if (!erro_linha_.isEmpty())
            throw formato(erro_linha_);
        ConteudoCalibracao c;
        // The rows and values are moved out, so this may be called only once per reader.
        c.linhas = std::move(linhas_);
        for (ValorLido& v : valores_) {
            if (!v.texto)
                throw formato(QString("o valor de \"%1\" em \"tk_vars\" não é texto.").arg(v.chave));
            c.ficha.emplace_back(std::move(v.chave), std::move(v.valor));
        }
        return c;
    }
    bool tem_objetos() const { return tem_objetos_; }

private:
    enum class Membro { outro, tb, tk_vars };
    // A missing member and one of the wrong kind give the same message; only `certo` lets their
    // contents be collected.
    enum class Estado { ausente, certo, errado };
    enum class Escalar { texto, numero, outro };
    struct ValorLido {
        QString chave;
        QString valor;
        bool texto;
    };

    // With the limit at 2, everything at depth 2 or deeper is skipped; a limit of 0 turns skipping
    // off.
    bool ignorando() const { return ignorar_abaixo_ > 0 && profundidade_ >= ignorar_abaixo_; }

    const CamposArquivo& campos_;

    // A value arrives at the current depth (a scalar, or a container opening).
    void valor(Escalar tipo, QString texto, bool e_lista, bool e_objeto)
    {
        if (profundidade_ == 0) {
            // A list or a scalar at the top leaves this false, and `conteudo` then refuses the
            // file.
            topo_objeto_ = e_objeto;
        } else if (profundidade_ == 1) {
            if (membro_ == Membro::tb) {
                tb_ = e_lista ? Estado::certo : Estado::errado;
                // A second "tb" starts afresh, discarding the rows and any row error of the first.
                // Two of them holding [["1"]] and [["2"]] leave the single row "2".
                linhas_.clear();
                erro_linha_.clear();
                numero_linha_ = 0;
            } else if (membro_ == Membro::tk_vars) {
                vars_ = e_objeto ? Estado::certo : Estado::errado;
                // Likewise, a repeated "tk_vars" drops every value of the one before it, even for
                // keys the new one lacks.
                valores_.clear();
            }
        } else if (profundidade_ == 2 && membro_ == Membro::tb && tb_ == Estado::certo) {
            // Counted before the checks so that messages number the rows from 1. Once a row has
            // failed, later ones are not stored and the first error stands.
            ++numero_linha_;
            if (!erro_linha_.isEmpty())
                return;
            if (e_lista)
                linhas_.emplace_back().reserve(CELULAS_POR_LINHA);
            else
                erro_linha_ = QString("a linha %1 de \"tb\" não é uma lista.").arg(numero_linha_);
        } else if (profundidade_ == 2 && membro_ == Membro::tk_vars && vars_ == Estado::certo) {
            if (chave_ >= 0) {
                ValorLido& v = valores_[static_cast<size_t>(chave_)];
                // Recorded for the latest value, so text followed by a repeated key with a number
                // counts as not text and is reported in `conteudo`.
                v.texto = tipo == Escalar::texto;
                v.valor = v.texto ? std::move(texto) : QString();
            }
        } else if (profundidade_ == 3 && membro_ == Membro::tb && tb_ == Estado::certo &&
                   erro_linha_.isEmpty()) {
            // A list or object inside a row also arrives here as `outro`, through `abrir`, so
            // [["1", [2]]] is reported as an error in row 1.
            if (tipo == Escalar::outro)
                erro_linha_ = QString("a linha %1 de \"tb\" tem um valor que não é texto nem número.")
                                  .arg(numero_linha_);
            else
                linhas_.back() << std::move(texto);
        }
    }

    bool escalar(Escalar tipo, QString texto)
    {
        // The return value stays true even for a misplaced scalar: false would end the parse and
        // turn a shape error into a JSON error.
        if (!ignorando())
            valor(tipo, std::move(texto), false, false);
        return true;
    }

    bool abrir(bool objeto)
    {
        // Deeper than any calibration file goes: refused before anything
        // recurses over it.
        if (profundidade_ >= PROFUNDIDADE_MAXIMA_JSON)
            return false;
        // The container is first treated as a value at the depth where it stands, before the depth
        // goes up. In {"tb": [["1"]]} the object arrives at depth 0, the list at 1, the row at 2
        // and the cell at 3.
        if (!ignorando()) {
            valor(Escalar::outro, {}, !objeto, objeto);
            // Only the top object, "tb" with its rows and "tk_vars" are
            // walked; everything else is skipped whole.
            const bool seguir = profundidade_ == 0   ? objeto
                                : profundidade_ == 1 ? (membro_ == Membro::tb && !objeto) ||
                                                           (membro_ == Membro::tk_vars && objeto)
                                : profundidade_ == 2 ? membro_ == Membro::tb && !objeto
                                                     : false;
            // The limit is the depth of the container's contents: an unknown member opened at
            // depth 1 sets it to 2.
            if (!seguir)
                ignorar_abaixo_ = profundidade_ + 1;
        }
        ++profundidade_;
        return true;
    }

    bool fechar()
    {
        // Lowered first, so the test sees the depth outside the container that closed. With the
        // limit at 2, closing a nested container goes from 3 to 2 and skipping goes on; closing
        // the skipped one itself reaches 1 and ends it.
        --profundidade_;
        if (ignorar_abaixo_ > 0 && profundidade_ < ignorar_abaixo_)
            ignorar_abaixo_ = 0;
        return true;
    }

    // The number of containers open at the moment, skipped ones included.
    int profundidade_ = 0;
    int ignorar_abaixo_ = 0; // containers at or below this depth are skipped (0: none)
    bool topo_objeto_ = false;
    Membro membro_ = Membro::outro;
    Estado tb_ = Estado::ausente;
    Estado vars_ = Estado::ausente;
    std::vector<QStringList> linhas_;
    int numero_linha_ = 0;
    QString erro_linha_;
    std::vector<ValorLido> valores_;
    // Index into `valores_` of the slot awaiting its value, or -1 for none.
    int chave_ = -1;
    bool tem_objetos_ = false;
};

} // namespace

// Splits the entries between "tk_vars" and the objects by the field table. A key that is not an
// object field goes to "tk_vars" just as it came, even if the table does not know it.
QByteArray gerar_arquivo_calibracao(const std::vector<std::pair<QString, QString>>& ficha,
                                    const Matriz& linhas, const ObjetosCalibracao& objetos,
                                    const CamposArquivo& campos)
{
    std::vector<std::pair<QString, QString>> vars;
    // Holds pointers to the table's fields and to the strings in `ficha`, so neither may change
    // before the objects are written.
    std::vector<std::pair<const CampoFicha*, const QString*>> em_objetos;
    for (const auto& [chave, valor] : ficha) {
        if (const CampoFicha* c = campo_em_objeto(chave, campos))
            em_objetos.emplace_back(c, &valor);
        else
            vars.emplace_back(chave, valor);
    }

    QByteArray saida;
    // A rough guess that only saves reallocations; the array still grows if the content needs
    // more.
    saida.reserve(static_cast<qsizetype>(linhas.size() * 96 + ficha.size() * 48 + 64));
    saida += "{\n    \"tb\": ";
    // Empty lists are written closed on one line, as the library's dump does; the loop below would
    // leave a line break between the brackets.
    if (linhas.empty()) {
        saida += "[]";
    } else {
        saida += "[\n";
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Linha& linha = linhas[i];
            if (linha.empty()) {
                saida += "        []";
            } else {
                saida += "        [\n";
                for (size_t k = 0; k < linha.size(); ++k) {
                    saida += "            ";
                    escrever_celula(saida, linha[k]);
                    // JSON allows no comma after the last element, so it depends on the position.
                    saida += k + 1 < linha.size() ? ",\n" : "\n";
                }
                saida += "        ]";
            }
            saida += i + 1 < linhas.size() ? ",\n" : "\n";
        }
        saida += "    ]";
    }
    saida += ",\n    \"tk_vars\": ";
    if (vars.empty()) {
        saida += "{}";
    } else {
        saida += "{\n";
        for (size_t i = 0; i < vars.size(); ++i) {
            saida += "        ";
            escrever_texto(saida, vars[i].first);
            saida += ": ";
            escrever_texto(saida, vars[i].second);
            saida += i + 1 < vars.size() ? ",\n" : "\n";
        }
        saida += "    }";
    }
    // Each object with the fields it was given, in field order.
    for (const char* objeto : objetos_de_campos(campos)) {
        // The outer loop over the table sets the member order, whatever the order of `ficha`. If a
        // key was given twice, the later value wins.
        json j = json::object();
        for (const CampoFicha& c : campos)
            for (const auto& [campo, valor] : em_objetos)
                if (campo == &c && QLatin1String(c.objeto) == QLatin1String(objeto))
                    j[c.chave] = valor->toStdString();
        // An object for which no field was given is left out of the file rather than written as
        // {}.
        if (!j.empty())
            escrever_objeto(saida, objeto, j);
    }
    // A budget without components leaves no trace in the file, so anything else it may hold is not
    // saved.
    if (!objetos.orcamento.componentes.empty())
        escrever_objeto(saida, CHAVE_ORCAMENTO_INCERTEZA, json_orcamento(objetos.orcamento));
    if (objetos.conformidade)
        escrever_objeto(saida, CHAVE_CONFORMIDADE, json_conformidade(*objetos.conformidade));
    saida += "\n}";
    // Measured on the finished text against the limit the reader applies, so a file too large to
    // open again is never returned.
    if (saida.size() > TAMANHO_MAXIMO_CALIBRACAO)
        throw std::runtime_error(texto_arquivo_grande().toStdString());
    return saida;
}

// Builds the flat list of entries for the other overload: first the record's own keys, then the
// fields of each object in use.
QByteArray gerar_arquivo_calibracao(const FichaCalibracao& ficha, const Matriz& linhas,
                                    const ObjetosCalibracao& objetos)
{
    std::vector<std::pair<QString, QString>> valores;
    for (const QString& chave : FichaCalibracao::chaves())
        valores.emplace_back(chave, ficha.valor(chave));
    // An object goes in only when one of its fields has text.
    for (const char* objeto : objetos_de_campos(CamposArquivo{})) {
        // One filled field brings in its whole object. With values "x" and "" both members are
        // written; with both empty the object is left out.
        bool usado = false;
        for (const CampoFicha& c : campos_ficha)
            usado = usado || (c.objeto && QLatin1String(c.objeto) == QLatin1String(objeto) &&
                              !ficha.valor(c.chave).isEmpty());
        if (usado)
            for (const CampoFicha& c : campos_ficha)
                if (c.objeto && QLatin1String(c.objeto) == QLatin1String(objeto))
                    valores.emplace_back(c.chave, ficha.valor(c.chave));
    }
    return gerar_arquivo_calibracao(valores, linhas, objetos);
}

ConteudoCalibracao interpretar_arquivo_calibracao(const QByteArray& dados, const CamposArquivo& campos)
{
    // Checked here as well because the bytes may come straight from a caller, not through
    // `ler_arquivo_calibracao`.
    if (dados.size() > TAMANHO_MAXIMO_CALIBRACAO)
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel, texto_arquivo_grande());
    // Done before parsing so that a wrong encoding gets its own message instead of the general
    // JSON one.
    if (!dados.isValidUtf8())
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel,
                                     "O arquivo não está codificado em UTF-8.");
    LeitorCalibracao leitor(campos);
    if (!percorrer_json(dados.constBegin(), dados.constEnd(), leitor))
        throw json_invalido();
    // Shape errors in "tb" and "tk_vars" are thrown here, ahead of any found in the objects below.
    ConteudoCalibracao c = leitor.conteudo();
    if (leitor.tem_objetos()) {
        json documento;
        try {
            // The rows and the record were taken by the pass above: the tree
            // keeps only the objects, so a long table is not built twice.
            documento = json::parse(dados.constBegin(), dados.constEnd(),
                                    [](int profundidade, json::parse_event_t evento, json& valor) {
                                        // Returning false for a key discards that member and its
                                        // value. The depth test limits this to the top object, so
                                        // a "tb" nested elsewhere is kept.
                                        return !(profundidade == 1 && evento == json::parse_event_t::key &&
                                                 (valor == "tb" || valor == "tk_vars"));
                                    });
        } catch (const json::exception&) {
            throw json_invalido();
        }
        // A repeated member counts with its last value, as the library keeps it.
        for (const char* objeto : objetos_de_campos(campos))
            ler_campos_objeto(documento, objeto, campos, c.ficha);
        // The budget and the conformity settings are optional; without them the result keeps its
        // default state.
        if (const auto it = documento.find(CHAVE_ORCAMENTO_INCERTEZA); it != documento.end())
            c.objetos.orcamento = ler_orcamento(*it);
        if (const auto it = documento.find(CHAVE_CONFORMIDADE); it != documento.end())
            c.objetos.conformidade = ler_conformidade(*it);
    }
    return c;
}

ConteudoCalibracao ler_arquivo_calibracao(const QString& caminho)
{
    const QFileInfo info(caminho);
    // Tested before reading so that a missing file has its own kind of failure, apart from one
    // that exists but cannot be read.
    if (!info.exists())
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::nao_encontrado, "Arquivo não encontrado");
    QByteArray dados;
    try {
        // The limit goes along with the read, so an oversized file is refused there and gets the
        // same message as oversized bytes given directly.
        dados = ler_arquivo(caminho, TAMANHO_MAXIMO_CALIBRACAO);
    } catch (const ArquivoGrandeDemais&) {
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel, texto_arquivo_grande());
    } catch (const std::runtime_error& e) {
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel,
                                     "Não foi possível ler o arquivo: " + QString::fromUtf8(e.what()));
    }
    return interpretar_arquivo_calibracao(dados);
}

} // namespace qpc
