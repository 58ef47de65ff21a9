/*
 * Starts the program and holds the helpers its commands share for usage errors, reading a
 * calibration file and writing CSV. main prepares the process, takes --banco out of the arguments,
 * finds the command by name in comandos() and ends with the status its function returns. The
 * database choice is made before the command runs, so commands never see that option.
 */
#include "comandos.h"

#include "core/arquivo_calibracao.h"

#include "core/arquivos.h"
#include "core/console.h"
#include "core/instalacao_em_uso.h"
#include "registry/comando_banco.h"
#include "registry/escolha_banco.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// The map is built on the first call, so it can be used from static initialisers in any source
// file, whatever their order. Being sorted, it also gives the general help its alphabetical order.
std::map<QString, Comando>& comandos()
{
    static std::map<QString, Comando> mapa;
    return mapa;
}

// Returns the usage status so that a caller can report and leave in one statement.
int uso_invalido(const QString& motivo, const char* ajuda)
{
    qpc::escrever_saida(stderr, motivo.toUtf8() + "\n\n" + ajuda);
    return SAIDA_USO;
}

// Replaces every point, so it is meant for text holding a number: "1.234" becomes "1,234".
QString com_virgula(QString texto)
{
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Returns -1 when conteudo was read and the command should go on; any other result is the exit
// status. arquivo must come in empty, since a filled one is taken as a file already given.
int ler_calibracao_do_comando(const QStringList& args, const char* ajuda, QString& arquivo,
                              qpc::ConteudoCalibracao& conteudo)
{
    // The file is read only after all arguments are checked, so --help after a file name still
    // prints the help without opening it.
    for (const QString& a : args) {
        if (a == "--help" || a == "-h") {
            qpc::escrever_saida(stdout, QByteArray(ajuda));
            return 0;
        }
        if (a.startsWith("--"))
            return uso_invalido(QString("Opção desconhecida: %1").arg(a), ajuda);
        if (!arquivo.isEmpty())
            return uso_invalido(QString("Argumento a mais: %1").arg(a), ajuda);
        arquivo = a;
    }
    if (arquivo.isEmpty())
        return uso_invalido("Falta o arquivo de calibração.", ajuda);
    try {
        conteudo = qpc::ler_arquivo_calibracao(arquivo);
    } catch (const qpc::FalhaArquivoCalibracao& e) {
        qpc::escrever_saida(stderr, arquivo + ": " + e.texto() + '\n');
        return 1;
    }
    return -1;
}

// The result ends in a separator, so a file name can be appended directly: "/opt/qpc80" becomes
// "/opt/qpc80/".
QString pasta_instalacao(QString pasta)
{
    if (pasta.isEmpty())
        pasta = qpc::local_instalado();
    if (!pasta.endsWith('/') && !pasta.endsWith('\\'))
        pasta += '/';
    return pasta;
}

QByteArray inicio_csv()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return "\xEF\xBB\xBF";
}

namespace {

// A field that a spreadsheet would take for a formula: one starting with =,
// +, -, @, a tab or a carriage return, unless it is a plain number ("-0.5",
// or "-0,5" with the decimal comma these spreadsheets read), which stays a
// number.
bool parece_formula(const QString& c)
{
    if (c.isEmpty() || !QStringLiteral("=+-@\t\r").contains(c.front()))
        return false;
    bool numero = false;
    // Works on a copy, since replace changes the text in place. "-0,5" becomes "-0.5" and
    // converts, so it is left alone; "-1-2" does not convert and counts as a formula.
    QString(c).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numero);
    return !numero;
}

} // namespace

QByteArray linha_csv(const QStringList& campos)
{
    QStringList saida;
    for (QString c : campos) {
        // Done before the quoting, so the apostrophe falls inside the quotes: =A1;B1 ends as
        // "'=A1;B1".
        if (parece_formula(c))
            c.prepend(QLatin1Char('\''));
        if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n')) ||
            c.contains(QLatin1Char('\r'))) {
            // Inner quotes are doubled before the outer pair is added; the other way round, the
            // outer pair would be doubled too.
            c.replace(QLatin1String("\""), QLatin1String("\"\""));
            c = QLatin1Char('"') + c + QLatin1Char('"');
        }
        saida << c;
    }
    return saida.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

namespace {

void ajuda_geral(FILE* saida)
{
    QByteArray texto = "Uso: qpc80-cli COMANDO [opções]\n\nComandos:\n";
    for (const auto& [nome, c] : comandos())
        texto += "  " + nome.toUtf8().leftJustified(14) + ' ' + c.resumo.toUtf8() + '\n';
    texto += "\n'qpc80-cli COMANDO --help' explica cada comando.\n"
             "Os comandos que usam o banco aceitam --banco CONEXAO: o servidor PostgreSQL\n"
             "(\"host=... dbname=... user=...\" ou \"postgresql://usuario@host/banco\", sem a\n"
             "senha: ela vem do arquivo de senhas do PostgreSQL) ou \"local\" para o QPC80.db;\n"
             "sem ele, vale o que foi escolhido na janela \"Banco de dados\".\n";
    qpc::escrever_saida(saida, texto);
}

} // namespace

int main(int argc, char** argv)
{
    // Created before anything else because Qt's application paths and argument list depend on it.
    QCoreApplication app(argc, argv);
    qpc::marcar_instalacao_em_uso();
    qpc::saida_utf8_no_console();
    qpc::aplicar_espera_banco_preferida();
    pedir_senha_no_terminal();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        ajuda_geral(stderr);
        return SAIDA_USO;
    }
    const QString nome = args.takeFirst();
    if (nome == "--help" || nome == "-h" || nome == "ajuda") {
        ajuda_geral(stdout);
        return 0;
    }
    // Where the database is, for every command that uses it.
    if (const int i = static_cast<int>(args.indexOf(QStringLiteral("--banco"))); i >= 0) {
        if (i + 1 >= args.size()) {
            qpc::escrever_saida(stderr, QByteArray("Falta o valor de --banco.\n"));
            return SAIDA_USO;
        }
        try {
            qpc::definir_conexao_escolhida(args[i + 1]);
        } catch (const std::invalid_argument& e) {
            qpc::escrever_saida(stderr, QString::fromUtf8(e.what()) + '\n');
            return SAIDA_USO;
        }
        // The option and its value are removed wherever they stand: "--cliente X --banco local"
        // leaves "--cliente X" for the command, which would reject an option it does not know.
        args.remove(i, 2);
    }
    const auto it = comandos().find(nome);
    if (it == comandos().end()) {
        qpc::escrever_saida(stderr, "Comando desconhecido: " + nome + "\n\n");
        ajuda_geral(stderr);
        return SAIDA_USO;
    }
    const int saida = it->second.rodar(args);
#if !defined(QPC80_SANITIZADORES)
    // Every file is closed and every row written by now: what is left in
    // memory the system takes back at once, without freeing it piece by
    // piece (a long certificate leaves much of it). Builds with sanitizers
    // end normally, so their leak check still runs.
    std::fflush(stdout);
    // std::_Exit neither flushes stdio nor runs destructors, so whatever is still buffered must be
    // written before it.
    std::fflush(stderr);
    std::_Exit(saida);
#endif
    return saida;
}
