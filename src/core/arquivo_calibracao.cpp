#include "core/arquivo_calibracao.h"

#include "core/arquivos.h"
#include "core/percorrer_json.h"
#include "core/registro.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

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

void escrever_celula(QByteArray& saida, const Celula& c)
{
    long long n = 0;
    if (celula_para_int64(c, n))
        saida += QByteArray::number(n);
    else
        // An integer beyond 64 bits stays text; it reads back the same.
        escrever_texto(saida, c.texto);
}

// ---- Reading: one SAX pass, no document tree ----

// Follows the file's shape and keeps only what Open needs. Errors of shape
// are noted, not thrown, so that a JSON error later in the text still wins,
// and they are reported in the order a whole-document check finds them. A
// repeated member counts with its last value, in its first place.
class LeitorCalibracao {
public:
    using string_t = json::string_t;

    bool null() { return guardando() ? guardar(nullptr) : escalar(Escalar::outro, {}); }
    bool boolean(bool v) { return guardando() ? guardar(v) : escalar(Escalar::outro, {}); }
    bool number_integer(json::number_integer_t v)
    {
        return guardando() ? guardar(v) : escalar(Escalar::numero, QString::number(v));
    }
    bool number_unsigned(json::number_unsigned_t v)
    {
        return guardando() ? guardar(v) : escalar(Escalar::numero, QString::number(v));
    }
    bool number_float(json::number_float_t v, const string_t&)
    {
        return guardando() ? guardar(v) : escalar(Escalar::numero, QString::fromStdString(json(v).dump()));
    }
    bool string(string_t& v)
    {
        return guardando() ? guardar(std::move(v)) : escalar(Escalar::texto, QString::fromStdString(v));
    }
    bool binary(json::binary_t&) { return escalar(Escalar::outro, {}); }
    bool start_object(std::size_t) { return abrir(true); }
    bool start_array(std::size_t) { return abrir(false); }
    bool end_object() { return fechar(); }
    bool end_array() { return fechar(); }
    bool key(string_t& nome)
    {
        if (capturando()) {
            chave_captura_ = std::move(nome);
            return true;
        }
        if (ignorando())
            return true;
        if (profundidade_ == 1) {
            membro_ = nome == "tb" ? Membro::tb : nome == "tk_vars" ? Membro::tk_vars : Membro::outro;
            nome_membro_ = std::move(nome);
        } else if (profundidade_ == 2 && membro_ == Membro::tk_vars && vars_ == Estado::certo) {
            const QString chave = QString::fromStdString(nome);
            chave_ = -1;
            if (!RegistroCalibracao::e_chave(chave))
                return true;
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // After a successful parse: the content, or the first shape error.
    ConteudoCalibracao conteudo()
    {
        if (!topo_objeto_)
            throw formato("o conteúdo não é um objeto JSON.");
        if (tb_ != Estado::certo)
            throw formato("\"tb\" deve ser uma lista de linhas.");
        if (vars_ != Estado::certo)
            throw formato("\"tk_vars\" deve ser um objeto.");
        if (!erro_linha_.isEmpty())
            throw formato(erro_linha_);
        ConteudoCalibracao c;
        c.linhas = std::move(linhas_);
        c.objetos = std::move(objetos_);
        for (ValorLido& v : valores_) {
            if (!v.texto)
                throw formato(QString("o valor de \"%1\" em \"tk_vars\" não é texto.").arg(v.chave));
            c.registro.emplace_back(std::move(v.chave), std::move(v.valor));
        }
        return c;
    }

private:
    enum class Membro { outro, tb, tk_vars };
    enum class Estado { ausente, certo, errado };
    enum class Escalar { texto, numero, outro };
    struct ValorLido {
        QString chave;
        QString valor;
        bool texto;
    };

    bool ignorando() const { return ignorar_abaixo_ > 0 && profundidade_ >= ignorar_abaixo_; }
    bool capturando() const { return !pilha_captura_.empty(); }

    // A value inside a captured member goes into its container.
    json& inserir(json valor)
    {
        json& topo = *pilha_captura_.back();
        if (topo.is_object()) {
            json& lugar = topo[chave_captura_];
            lugar = std::move(valor);
            return lugar;
        }
        topo.push_back(std::move(valor));
        return topo.back();
    }

    // Inside a member other than "tb" and "tk_vars", or at its start.
    bool guardando() const
    {
        return capturando() || (profundidade_ == 1 && membro_ == Membro::outro && !ignorando());
    }

    bool guardar(json valor)
    {
        if (capturando())
            inserir(std::move(valor));
        else
            lugar_do_objeto() = std::move(valor);
        return true;
    }

    // Another top-level member begins: its value, whatever it is, is kept
    // whole. A repeated one counts with its last value, in its first place.
    json& lugar_do_objeto()
    {
        const QString nome = QString::fromStdString(nome_membro_);
        for (ObjetoCalibracao& o : objetos_)
            if (o.first == nome)
                return o.second;
        objetos_.emplace_back(nome, json());
        return objetos_.back().second;
    }

    // A value arrives at the current depth (a scalar, or a container opening).
    void valor(Escalar tipo, QString texto, bool e_lista, bool e_objeto)
    {
        if (profundidade_ == 0) {
            topo_objeto_ = e_objeto;
        } else if (profundidade_ == 1) {
            if (membro_ == Membro::tb) {
                tb_ = e_lista ? Estado::certo : Estado::errado;
                linhas_.clear();
                erro_linha_.clear();
                numero_linha_ = 0;
            } else if (membro_ == Membro::tk_vars) {
                vars_ = e_objeto ? Estado::certo : Estado::errado;
                valores_.clear();
            }
        } else if (profundidade_ == 2 && membro_ == Membro::tb && tb_ == Estado::certo) {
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
                v.texto = tipo == Escalar::texto;
                v.valor = v.texto ? std::move(texto) : QString();
            }
        } else if (profundidade_ == 3 && membro_ == Membro::tb && tb_ == Estado::certo &&
                   erro_linha_.isEmpty()) {
            if (tipo == Escalar::outro)
                erro_linha_ = QString("a linha %1 de \"tb\" tem um valor que não é texto nem número.")
                                  .arg(numero_linha_);
            else
                linhas_.back() << std::move(texto);
        }
    }

    bool escalar(Escalar tipo, QString texto)
    {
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
        if (capturando()) {
            pilha_captura_.push_back(&inserir(objeto ? json::object() : json::array()));
        } else if (guardando()) {
            json& lugar = lugar_do_objeto();
            lugar = objeto ? json::object() : json::array();
            pilha_captura_.push_back(&lugar);
        } else if (!ignorando()) {
            valor(Escalar::outro, {}, !objeto, objeto);
            // Only the top object, "tb" with its rows and "tk_vars" are
            // walked; everything else is skipped whole.
            const bool seguir = profundidade_ == 0   ? objeto
                                : profundidade_ == 1 ? (membro_ == Membro::tb && !objeto) ||
                                                           (membro_ == Membro::tk_vars && objeto)
                                : profundidade_ == 2 ? membro_ == Membro::tb && !objeto
                                                     : false;
            if (!seguir)
                ignorar_abaixo_ = profundidade_ + 1;
        }
        ++profundidade_;
        return true;
    }

    bool fechar()
    {
        if (capturando())
            pilha_captura_.pop_back();
        --profundidade_;
        if (ignorar_abaixo_ > 0 && profundidade_ < ignorar_abaixo_)
            ignorar_abaixo_ = 0;
        return true;
    }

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
    int chave_ = -1;
    std::string nome_membro_; // the top-level member being read
    std::vector<ObjetoCalibracao> objetos_;
    std::vector<json*> pilha_captura_; // open containers of a member being kept
    std::string chave_captura_;
};

} // namespace

QByteArray gerar_arquivo_calibracao(const std::vector<std::pair<QString, QString>>& registro,
                                    const Matriz& linhas, const std::vector<ObjetoCalibracao>& objetos)
{
    QByteArray saida;
    saida.reserve(static_cast<qsizetype>(linhas.size() * 96 + registro.size() * 48 + 64));
    saida += "{\n    \"tb\": ";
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
                    saida += k + 1 < linha.size() ? ",\n" : "\n";
                }
                saida += "        ]";
            }
            saida += i + 1 < linhas.size() ? ",\n" : "\n";
        }
        saida += "    ]";
    }
    saida += ",\n    \"tk_vars\": ";
    if (registro.empty()) {
        saida += "{}";
    } else {
        saida += "{\n";
        for (size_t i = 0; i < registro.size(); ++i) {
            saida += "        ";
            escrever_texto(saida, registro[i].first);
            saida += ": ";
            escrever_texto(saida, registro[i].second);
            saida += i + 1 < registro.size() ? ",\n" : "\n";
        }
        saida += "    }";
    }
    for (const auto& [nome, valor] : objetos) {
        saida += ",\n    ";
        escrever_texto(saida, nome);
        saida += ": ";
        // The library's own layout, one level further in.
        saida += QByteArray::fromStdString(valor.dump(4, ' ', true)).replace("\n", "\n    ");
    }
    saida += "\n}";
    if (saida.size() > TAMANHO_MAXIMO_CALIBRACAO)
        throw std::runtime_error(texto_arquivo_grande().toStdString());
    return saida;
}

QByteArray gerar_arquivo_calibracao(const RegistroCalibracao& registro, const Matriz& linhas,
                                    const std::vector<ObjetoCalibracao>& objetos)
{
    std::vector<std::pair<QString, QString>> valores;
    for (const QString& chave : RegistroCalibracao::chaves())
        valores.emplace_back(chave, registro.valor(chave));
    return gerar_arquivo_calibracao(valores, linhas, objetos);
}

const nlohmann::ordered_json* ConteudoCalibracao::objeto(const QString& nome) const
{
    for (const ObjetoCalibracao& o : objetos)
        if (o.first == nome)
            return &o.second;
    return nullptr;
}

ConteudoCalibracao interpretar_arquivo_calibracao(const QByteArray& dados)
{
    if (dados.size() > TAMANHO_MAXIMO_CALIBRACAO)
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel, texto_arquivo_grande());
    if (!dados.isValidUtf8())
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel,
                                     "O arquivo não está codificado em UTF-8.");
    LeitorCalibracao leitor;
    if (!percorrer_json(dados.constBegin(), dados.constEnd(), leitor))
        throw json_invalido();
    return leitor.conteudo();
}

ConteudoCalibracao ler_arquivo_calibracao(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists())
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::nao_encontrado, "Arquivo não encontrado");
    QByteArray dados;
    try {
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
