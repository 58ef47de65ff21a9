#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qpc {

// The command line after the program's name: options begin with "--" up to
// a "--" of its own, after which every argument is plain; the first plain
// argument is the calibration file to open at start (an empty one asks for
// the file) and any further ones are ignored.
struct ArgumentosLinha {
    std::optional<QString> caminho;
    QStringList opcoes; // as given, "--nome" or "--nome=valor"

    // The option's value: empty text for "--nome", the text after "=" for
    // "--nome=valor", nothing when absent (the last one given counts).
    std::optional<QString> opcao(const QString& nome) const;
};

ArgumentosLinha interpretar_argumentos(const QStringList& argumentos);

} // namespace qpc
