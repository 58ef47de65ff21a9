#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace qpc {

// Makes the console that standard output writes to take UTF-8, the encoding
// of every text the program prints, until the process ends. Nothing outside
// Windows, where terminals already take UTF-8.
void saida_utf8_no_console();

// A windowed Windows program has no console: when started from one, and
// standard output was not redirected, its output and error go to that
// console (the F1 dump among them). Nothing elsewhere.
void usar_console_do_pai();

// Prints text to a standard stream. On a Windows console it goes through the
// console's own wide-character call, since the C runtime translates bytes with
// its locale's code page and mangles the accents; anywhere else (a file, a
// pipe, any other system) the UTF-8 bytes are written unchanged.
void escrever_saida(std::FILE* fluxo, const QByteArray& utf8);
void escrever_saida(std::FILE* fluxo, const QString& texto);

} // namespace qpc
