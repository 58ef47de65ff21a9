// qpc80-cli registro: the certificate register as CSV, for audits.

#include "comandos.h"

#include "core/arquivos.h"
#include "core/console.h"
#include "registry/falha_banco.h"
#include "registry/registro_certificados.h"

#include <QDate>

#include <cstdio>

namespace {

const char* const ajuda =
    "Uso: qpc80-cli registro [--pasta-instalacao PASTA] [--desde DATA] [--cliente TEXTO]\n"
    "\n"
    "Imprime o registro de certificados de QPC80.db como CSV (UTF-8, separado por\n"
    "ponto e vírgula, como as planilhas em português esperam), um certificado por\n"
    "linha, na ordem em que foram gravados.\n"
    "\n"
    "  --pasta-instalacao PASTA   pasta de QPC80.db (padrão: a pasta do programa)\n"
    "  --desde DATA               só os gravados nesse dia ou depois\n"
    "                             (DD/MM/AAAA ou AAAA-MM-DD)\n"
    "  --cliente TEXTO            só os de clientes cujo nome contém TEXTO\n"
    "  --help                     mostra esta ajuda\n";

// Ties this command's help text to the shared usage error.
int uso(const QString& motivo)
{
    return uso_invalido(motivo, ajuda);
}

// Tries the day-first form and then the year-first one; their separators differ, so a text cannot
// match both. An impossible day such as 31/02 is invalid in either form and gives nullopt.
std::optional<QDate> ler_data(const QString& texto)
{
    for (const char* forma : {"dd/MM/yyyy", "yyyy-MM-dd"})
        if (const QDate d = QDate::fromString(texto, QLatin1String(forma)); d.isValid())
            return d;
    return std::nullopt;
}

// Options are read into a filter, then the register is walked once, each certificate becoming a
// row in a buffer that is emptied to standard output whenever it grows large.
int rodar(const QStringList& args)
{
    QString pasta;
    qpc::RegistroCertificados::Filtro filtro;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            qpc::escrever_saida(stdout, QByteArray(ajuda));
            return 0;
        }
        // Unknown names are refused before the value is looked for, so an unknown option at the
        // end is reported as unknown and not as lacking a value.
        if (a != "--pasta-instalacao" && a != "--desde" && a != "--cliente")
            return uso(a.startsWith("--") ? QString("Opção desconhecida: %1").arg(a)
                                          : QString("Argumento a mais: %1").arg(a));
        if (i + 1 >= args.size())
            return uso(QString("Falta o valor de %1.").arg(a));
        // Moves past the value, so the loop does not read it as an option. The reference a stays
        // valid because args is not changed.
        const QString valor = args[++i];
        if (a == "--pasta-instalacao") {
            pasta = valor;
        } else if (a == "--cliente") {
            filtro.cliente = valor;
        } else {
            // Only --desde can get here, because the test above let just three names through; a
            // fourth option would need its own branch.
            filtro.desde = ler_data(valor);
            // A date that cannot be read ends the command; leaving the filter empty would print
            // the whole register as if no limit had been asked for.
            if (!filtro.desde)
                return uso(QString("Data inválida: %1 (use DD/MM/AAAA ou AAAA-MM-DD).").arg(valor));
        }
    }
    // Without the option pasta is still empty, and this call replaces it with the installed
    // folder.
    pasta = pasta_instalacao(pasta);

    const qpc::RegistroCertificados registro(pasta);
    QByteArray csv = inicio_csv();
    // Twenty headings, in the same order as the twenty fields built for each certificate below.
    // Nothing ties the two lists together except their order, so a column is added at the same
    // position in both.
    csv += linha_csv({"N° Certificado",
                      "Revisão",
                      "Data de Emissão",
                      "Data de Calibração",
                      "Cliente",
                      "Solicitante",
                      "Tipo do Instrumento",
                      "Fabricante",
                      "Modelo",
                      "N° de Série",
                      "N° de Identificação",
                      "N° Série do Gerador",
                      "PDF",
                      "SHA-256",
                      "Arquivo de Calibração",
                      "Gravado em",
                      "Estado",
                      "Motivo da Revisão",
                      "DCC",
                      "SHA-256 do DCC"});
    // Written as it is read, whole lines at a time, so a register of any
    // size is printed in the memory of a few rows; a failure to open or
    // read it at the start still prints nothing on standard output.
    constexpr qsizetype bloco = 64 * 1024;
    try {
        // The callback fills the csv buffer of rodar, which already holds the byte order mark and
        // the headings, so these go out with the first block.
        registro.percorrer(filtro, [&](const qpc::CertificadoEmitido& c) {
            csv += linha_csv({c.n_certificado,
                              qpc::texto_revisao(c),
                              c.data_emissao,
                              c.data_calibracao,
                              c.nome_cliente,
                              c.solicitante,
                              c.tipo_inst_calibrado,
                              c.fabricante,
                              c.modelo,
                              c.n_serie,
                              c.n_identificacao,
                              c.n_serie_ger,
                              c.caminho_pdf,
                              c.sha256_pdf,
                              c.caminho_qpcx,
                              c.gravado_em,
                              c.estado,
                              c.motivo_revisao,
                              c.caminho_dcc,
                              c.sha256_dcc});
            // Tested after a whole row has been added, so a block never ends inside a row. The
            // buffer can pass 65536 bytes by at most the length of that last row.
            if (csv.size() >= bloco) {
                qpc::escrever_saida(stdout, csv);
                csv.clear();
            }
        });
    } catch (const qpc::FalhaBanco& f) {
        // A server's failure names the server itself.
        const QString onde = registro.nome_banco().isEmpty() ? QString() : registro.nome_banco() + ": ";
        // Blocks already written stay on standard output, while rows still in the buffer are
        // dropped. The status 1 is what tells a script that the list is incomplete.
        qpc::escrever_saida(stderr, onde.toUtf8() + f.what() + '\n');
        return 1;
    }
    // Writes what is left below the block size; when no certificate passes the filter, this is
    // just the headings.
    qpc::escrever_saida(stdout, csv);
    // Earlier blocks may still be in the stdio buffer, so success is decided by this last flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Ties the command name to rodar, which main then finds in comandos() by that name; the short text
// is the line shown in the general help.
const RegistroComando registrar_registro("registro", {"imprime o registro de certificados em CSV", rodar});

} // namespace
