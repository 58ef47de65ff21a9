#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace qpc {

// What asks the system to open an address; true when a program took it.
using AbrirUrl = std::function<bool(const QUrl&)>;

// Opens the file at `caminho` with the program the system associates with
// it. A file that is gone, or that no program opened, is said in an error box
// titled `titulo` and owned by `dono`, with the path.
void abrir_com_programa(QWidget* dono, const QString& titulo, const QString& caminho, const AbrirUrl& abrir);

} // namespace qpc
