#pragma once

#include <QString>

namespace qpc {

// While a program of an installation runs, its files must not be replaced:
// on Windows each program (window and command line) holds, until it ends, a
// named mutex of the folder it runs from, which the installer and the
// uninstaller look for before touching anything. Nothing elsewhere.
void marcar_instalacao_em_uso();

#ifdef _WIN32
// "Local\QPC80-" and eight hex digits of the folder's hash, the same for
// any spelling of the folder (case, short names, a trailing separator).
// scripts/instalador-windows.nsi works the same name out.
QString nome_trava_instalacao(const QString& pasta);
#endif

} // namespace qpc
