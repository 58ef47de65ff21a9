#pragma once

// The report settings file config.json: its key tables (one place for both
// readers), the composer's reader and the pieces the dialog's load/save
// logic (relatorio.h) shares with it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace qpc::pdf {
struct ImagemComprimida;
}

namespace qpc {

using json = nlohmann::ordered_json;

enum class TipoConfiguracao { texto, inteiro, flag };

struct ChaveConfiguracao {
    QString chave;
    TipoConfiguracao tipo;
    json padrao;
};

// The "tk_vars" members in file order, with types and defaults: the 30
// first ones, then those added since.
const std::vector<ChaveConfiguracao>& chaves_variaveis();
// The 10 "textos" members in file order (default ""): each family's five.
const QStringList& chaves_textos();

// The two families of standard texts, as their keys begin.
inline const QString FAMILIA_MANOMETRO = QStringLiteral("man_");
inline const QString FAMILIA_TRANSMISSOR = QStringLiteral("tr_");
// A pressure gauge takes the gauge's texts; any other instrument (none
// included) the transmitter's.
QString familia_textos(const QString& tipo_inst_calibrado);

// Drawn size of the logo in points from its pixel size, with the truncating
// arithmetic the certificate has always used; a side that comes out 0 is
// 1 pt. Returns {H, W}. Throws std::runtime_error for a size that is not
// positive.
std::pair<int, int> maniplogo(int altura_px, int largura_px);

// Logo of a certificate: logo.png in the install folder, at its drawn size.
struct LogoCertificado {
    QString caminho;
    int altura = 0;  // points
    int largura = 0; // points
    // The bytes written to logo.png and their size in pixels, so the page
    // writer does not read the file back.
    QByteArray png;
    int largura_px = 0;
    int altura_px = 0;
    // The logo's key in the cache of resampled logos (logo_reduzido.h):
    // empty for that of its bytes.
    QString chave_cache;
    // The page's image, when the cache already held it; `png` is then
    // empty (the stored text was not decoded).
    std::shared_ptr<const pdf::ImagemComprimida> pagina;
};

// The logo of PNG bytes known as `caminho`, with its sizes; throws
// std::runtime_error when the bytes are not a PNG.
LogoCertificado logo_certificado(const QString& caminho, const QByteArray& png);

// The settings as the certificate composer reads them.
struct ConfiguracoesCertificado {
    json valores;                                    // each "tk_vars" key -> value as it came, or its default
    std::vector<std::pair<QString, QString>> textos; // each text key -> text, in table order
    std::optional<LogoCertificado> logo;

    // On for any value other than numeric zero (false counts as zero).
    bool flag(const QString& chave) const;
    // A string member's text (other JSON types as their JSON text).
    QString texto(const QString& chave) const;
    // A standard text by its key ("man_proc_txts" ...).
    QString texto_padrao(const QString& chave) const;
    // "tam_txt" as an integer; throws std::runtime_error when it cannot be
    // read as a number.
    int tam_txt() const;
};

ConfiguracoesCertificado configuracoes_padrao();

// A config.json over TAMANHO_MAXIMO_CONFIGURACOES: a certificate is never
// made from the defaults in its place. The text names the limit.
class ConfiguracoesGrandesDemais : public std::runtime_error {
public:
    ConfiguracoesGrandesDemais();
};

// Reads `pasta_instalacao` + "config.json". A missing file or invalid JSON
// shows its box (owned by `dono`) and gives the defaults; a file over the
// size limit throws ConfiguracoesGrandesDemais, every other failure
// std::runtime_error with its description. Writes logo.png beside the file
// when the settings hold a logo.
ConfiguracoesCertificado ler_configuracoes_certificado(const QString& pasta_instalacao, QWidget* dono);

// ---- Shared by both readers and the dialog's writer ----

inline const QString ARQUIVO_CONFIGURACOES = QStringLiteral("config.json");
inline const QString ARQUIVO_LOGO = QStringLiteral("logo.png");

// Far above any real settings file (the logo's base64 is nearly all of it):
// a larger file is refused by both readers and never written.
constexpr qint64 TAMANHO_MAXIMO_CONFIGURACOES = 16 * 1024 * 1024;

enum class EstadoConfiguracoes { lido, ausente, invalido, grande_demais };

struct ArquivoConfiguracoes {
    EstadoConfiguracoes estado = EstadoConfiguracoes::ausente;
    json dados; // the top-level object when `lido`
};

// Reads and parses config.json. A missing file, a file over the size limit
// and text that does not decode as JSON (nesting deeper than
// PROFUNDIDADE_MAXIMA_JSON, numbers out of range included) are reported in
// `estado`; a file that cannot be read, is not UTF-8 or does not hold an
// object throws std::runtime_error.
ArquivoConfiguracoes ler_arquivo_configuracoes(const QString& pasta_instalacao);
// The box for `ausente` ("Arquivo não encontrado: config.json", a warning),
// `invalido` ("Erro ao decodificar o arquivo", an error) or `grande_demais`
// (an error naming the limit); nothing for `lido`.
void avisar_leitura_configuracoes(EstadoConfiguracoes estado, QWidget* dono);
QString texto_configuracoes_grandes();

// The member `nome` of the file's object when it is present; throws
// std::runtime_error when it is present but not an object.
const json* grupo_configuracoes(const json& dados, const char* nome);

// Standard base64 with "=" padding and nothing else (no line breaks);
// throws std::runtime_error otherwise.
QByteArray decodificar_base64(const QString& texto);
QByteArray decodificar_base64(const QByteArray& ascii);

// The flag rule: off for false and numeric zero, on for everything else.
bool valor_ligado(const json& valor);
// A string's text; any other JSON value as its JSON text.
QString texto_de(const json& valor);
// An integer (a number with a fraction truncates toward zero) or a string
// holding a whole number; throws std::runtime_error naming `chave` otherwise.
int inteiro_de(const json& valor, const QString& chave);

// The file's exact layout: 4-space indentation, pure ASCII with \u escapes,
// no final line break. Throws std::runtime_error past the size limit.
QByteArray serializar_configuracoes(const json& objeto);

} // namespace qpc
