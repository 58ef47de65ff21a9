#pragma once

// The report settings file config.json: its key tables (one place for both
// readers), the composer's reader and the dialog's load/save logic.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace qpc {

using json = nlohmann::ordered_json;

enum class TipoConfiguracao { texto, inteiro, flag };

struct ChaveConfiguracao {
    QString chave;
    TipoConfiguracao tipo;
    json padrao;
};

// The 30 "tk_vars" members in file order, with types and defaults.
const std::vector<ChaveConfiguracao>& chaves_tk_vars();
// The 10 "tk_scrolled_txts" members in file order (default "").
const QStringList& chaves_textos();

// Drawn size of the logo in points from its pixel size, with the truncating
// arithmetic the certificate has always used. Returns {H, W}.
std::pair<int, int> maniplogo(int altura_px, int largura_px);

// Logo of a certificate: logo.png in the install folder, at its drawn size.
struct LogoCertificado {
    QString caminho;
    int altura = 0;  // points
    int largura = 0; // points
};

// The settings as the certificate composer reads them.
struct ConfiguracoesCertificado {
    json chk_vars;                                      // each "tk_vars" key -> value as it came, or its default
    std::vector<std::pair<QString, QString>> tk_scrolled_txts;  // each text key -> text, in file order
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

// Reads `pasta_instalacao` + "config.json". A missing file or invalid JSON
// shows its box (owned by `dono`) and gives the defaults; every other failure
// throws std::runtime_error with its description. Writes logo.png beside the
// file when the settings hold a logo.
ConfiguracoesCertificado ler_configuracoes_certificado(const QString& pasta_instalacao, QWidget* dono);

}  // namespace qpc
