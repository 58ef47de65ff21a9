#pragma once

#include <QString>

#include <map>

namespace qpc {

// The numbered texts of the client dialog in one language.
class IDIOMA {
public:
    // "pt_BR" or "en_US"; any other code has no texts.
    explicit IDIOMA(const QString& codigo);

    static bool conhecido(const QString& codigo);

    const QString& codigo() const { return codigo_; }
    // The texts by number (entries 239 to 279).
    const std::map<int, QString>& traduzir() const;

private:
    QString codigo_;
};

} // namespace qpc
