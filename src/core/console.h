#pragma once

namespace qpc {

// Makes the console that standard output writes to take UTF-8, the encoding
// of every text the program prints, until the process ends. Nothing outside
// Windows, where terminals already take UTF-8.
void saida_utf8_no_console();

// A windowed Windows program has no console: when started from one, and
// standard output was not redirected, its output and error go to that
// console (the F1 dump among them). Nothing elsewhere.
void usar_console_do_pai();

} // namespace qpc
