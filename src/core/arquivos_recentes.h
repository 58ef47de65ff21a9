#pragma once

#include <QString>
#include <QStringList>

namespace qpc {

// The calibration files last opened or saved, newest first, at most
// `maximo`. Kept in the user's own settings store (an INI file under the
// user's configuration folder, through QSettings), not in config.json: the
// list belongs to the person, not to the installation. Read anew on every
// call, so two windows of the program share one list.
class ArquivosRecentes {
public:
    static constexpr int maximo = 5;

    QStringList lista() const;
    // Puts `caminho` first (once: an older entry of the same file goes); only
    // ".qpcx" files are listed.
    void registrar(const QString& caminho);
    void remover(const QString& caminho);

private:
    void gravar(const QStringList& lista);
};

} // namespace qpc
