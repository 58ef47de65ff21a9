#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <map>

// Subcommands of qpc80-cli. Each one lives in its own file and registers
// itself with a static `RegistroComando`.
struct Comando {
    QString resumo;                               // one line for the general help
    std::function<int(const QStringList&)> rodar; // arguments after the name; returns the exit code
};

std::map<QString, Comando>& comandos();

struct RegistroComando {
    RegistroComando(const QString& nome, Comando c) { comandos()[nome] = std::move(c); }
};

// Exit code for a usage error, shared by every subcommand.
constexpr int SAIDA_USO = 2;

// A subcommand's usage error: the reason, a blank line and its help on
// standard error; returns SAIDA_USO.
int uso_invalido(const QString& motivo, const char* ajuda);
// When standard input is a terminal: the server's password, when the
// password file has none, is asked there without echo.
void pedir_senha_no_terminal();

// The folder of --pasta-instalacao, or the program's when none was given,
// ending in a separator.
QString pasta_instalacao(QString pasta);

namespace qpc {
struct ConteudoCalibracao;
}
// The commands that take one calibration file and no option: --help, the
// file's name and its content. Returns the exit code when the command ends
// here (the help printed, a usage error, a file that cannot be read), or -1
// with `conteudo` and `arquivo` filled.
int ler_calibracao_do_comando(const QStringList& args, const char* ajuda, QString& arquivo,
                              qpc::ConteudoCalibracao& conteudo);

// CSV as spreadsheets in Portuguese open it without asking: UTF-8 with a
// byte order mark, ";" between fields, CR LF after each line, a field
// between quotes (its quotes doubled) when it holds ";", a quote or a line
// break, and an apostrophe before a field that starts like a formula (=, +,
// -, @, tab, carriage return; a plain number stays as it is), so that a
// spreadsheet shows it as text instead of running it. inicio_csv also puts standard output in binary mode on
// Windows, where a text-mode stdout would add another CR.
QByteArray inicio_csv();
// A decimal point as the CSV writes it: a comma.
QString com_virgula(QString texto);
QByteArray linha_csv(const QStringList& campos);
