// Stand-in for the settings reader while it is being written elsewhere;
// removed when the real one arrives.
#include "certificate/conf_relatorio.h"

#include <stdexcept>

namespace qpc {

bool ConfiguracoesCertificado::flag(const QString& chave) const
{
    // A key absent from the settings counts as off, so callers may ask for any flag without
    // checking that it is there.
    const auto it = chk_vars.find(chave.toStdString());
    if (it == chk_vars.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    // Strings, null and containers count as on whatever they hold, so the text "0" is on while the
    // number 0 is off.
    return true;
}

QString ConfiguracoesCertificado::texto(const QString& chave) const
{
    const auto it = chk_vars.find(chave.toStdString());
    if (it == chk_vars.end())
        return {};
    // A value that is not a string is given as its JSON text, so a stored 22 reads as "22".
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

QString ConfiguracoesCertificado::texto_padrao(const QString& chave) const
{
    for (const auto& [k, v] : tk_scrolled_txts)
        if (k == chave)
            return v;
    return {};
}

int ConfiguracoesCertificado::tam_txt() const
{
    const auto it = chk_vars.find("tam_txt");
    // A number is cut toward zero, so 22.9 gives 22.
    if (it != chk_vars.end() && it->is_number())
        return static_cast<int>(it->get<double>());
    if (it != chk_vars.end() && it->is_string()) {
        bool ok = false;
        // Text that is not a whole number, such as "22.5", leaves ok false and falls through to
        // the throw below.
        const int v = QString::fromStdString(it->get<std::string>()).toInt(&ok);
        if (ok)
            return v;
    }
    throw std::runtime_error("tam_txt inválido");
}

ConfiguracoesCertificado configuracoes_padrao()
{
    ConfiguracoesCertificado c;
    c.chk_vars = json::object();
    c.chk_vars["titulo_txt"] = "Certificado de Calibração";
    c.chk_vars["tam_txt"] = 22;
    c.chk_vars["pasta"] = "";
    return c;
}

ConfiguracoesCertificado ler_configuracoes_certificado(const QString&, QWidget*)
{
    throw std::runtime_error("leitura de config.json indisponível");
}

}  // namespace qpc
