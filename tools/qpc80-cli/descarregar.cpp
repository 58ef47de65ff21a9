// qpc80-cli descarregar: one download from the calibrator, printed as JSON.

#include "comandos.h"
#include "core/campos_ficha.h"
#include "core/console.h"
#include "link_serial_modulo.h"

#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "core/relogio.h"

#include "instrument/driver_calibrador.h"
#include "instrument/falhas_qpc80.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// Each failure a script may want to treat differently has its own number; AJUDA lists the same
// values, so both change together.
constexpr int SAIDA_CHECKSUM = 3;
constexpr int SAIDA_SEM_DADOS = 4;
constexpr int SAIDA_FALHA = 5;

// The number of attempts and the memory names are written out here, while the code takes them from
// TENTATIVAS_DESCARGA and from the driver; a change there has to be repeated in this text.
const char* const AJUDA = "Uso: qpc80-cli descarregar --porta DISPOSITIVO --memoria MEM1|MEM2|MEM3|MEM4\n"
                          "                            [--saida ARQUIVO.qpcx]\n"
                          "\n"
                          "Descarrega uma memória do calibrador QPC-80 ligado à porta serial DISPOSITIVO\n"
                          "(COM3, /dev/ttyUSB0, ou o caminho que o qpc80-simulador mostra). Faz até três\n"
                          "tentativas quando a resposta chega com erro de checksum, sem perguntar.\n"
                          "\n"
                          "Na saída padrão vai um objeto JSON:\n"
                          "  {\"dados\": {...}, \"linhas\": [[padrão, teste, erro, \"\"], ...]}\n"
                          "\"dados\" traz os valores decodificados na ordem do instrumento, com\n"
                          "pontos_teste e pontos_padrao como listas; \"linhas\" são as linhas da tabela de\n"
                          "resultados. Todos os valores são textos, como a tabela os guarda (\"1003\",\n"
                          "\"1.234\", \"OFF\"), também os números inteiros.\n"
                          "O registro de diagnóstico do instrumento e as mensagens de erro vão para a\n"
                          "saída de erro.\n"
                          "\n"
                          "Com --saida, grava também um arquivo de calibração com os dados descarregados,\n"
                          "as datas de calibração e de emissão de hoje e as linhas da tabela, pronto\n"
                          "para abrir no programa ou para 'qpc80-cli certificado'.\n"
                          "\n"
                          "Códigos de saída:\n"
                          "  0  sucesso\n"
                          "  2  uso incorreto\n"
                          "  3  erro de checksum nas três tentativas\n"
                          "  4  nenhum dado recebido do instrumento\n"
                          "  5  qualquer outra falha (a descrição vai para a saída de erro)\n";

// An empty text stands for an option that was not given. Only saida may stay empty: then no
// calibration file is written.
struct OpcoesDescarga {
    QString porta;
    QString memoria;
    QString saida;
};

// The calibration file of a fresh download: the downloaded record keys,
// today's dates and the rows; every other key empty.
void gravar_calibracao(const QString& caminho, const qpc::DescargaMemoria& descarga)
{
    // The dates are set after the downloaded values, so for a key present in both, today's date is
    // the last one set.
    qpc::FichaCalibracao ficha;
    for (const auto& [chave, valor] : descarga.valores)
        ficha.definir(chave, valor);
    const QString hoje = qpc::formatar_data(qpc::relogio().hoje());
    // Which fields receive today's date is decided by the hoje_no_inicio mark in the campos_ficha
    // table, not by a list of keys kept here.
    for (const qpc::CampoFicha& c : qpc::campos_ficha)
        if (c.hoje_no_inicio)
            ficha.definir(c.chave, hoje);
    qpc::Matriz matriz;
    for (const QStringList& linha : descarga.linhas)
        matriz.push_back(qpc::ler_linha(linha));
    // The whole content is generated before the write begins, so a failure while generating it
    // leaves the path untouched. Exceptions are not handled here; the inner try of descarregar
    // turns them into a message with the path.
    qpc::gravar_atomico(caminho, qpc::gerar_arquivo_calibracao(ficha, matriz));
}

int erro_de_uso(const QString& texto)
{
    qpc::escrever_saida(stderr, texto.toUtf8() + "\n\n" + AJUDA);
    return SAIDA_USO;
}

// ordered_json keeps keys in the order they are inserted, so "dados" follows the order of
// entradas() and comes before "linhas". A plain nlohmann::json would sort them by name.
json para_json(const qpc::DadosQPC80& dados, const std::vector<QStringList>& linhas)
{
    // Created as an object explicitly, because a default json value is null: with no entries the
    // output is still {} and not null. The arrays below are created explicitly for the same
    // reason.
    json d = json::object();
    for (const qpc::DadosQPC80::Entrada& e : dados.entradas()) {
        // An entry is either a single text or a list of points; the mark e.lista tells which of
        // the two members holds its value.
        if (!e.lista) {
            d[e.chave.toStdString()] = e.texto.toStdString();
            continue;
        }
        json lista = json::array();
        for (const QString& p : e.pontos)
            lista.push_back(p.toStdString());
        d[e.chave.toStdString()] = lista;
    }
    json l = json::array();
    for (const QStringList& linha : linhas) {
        json celulas = json::array();
        for (const QString& c : linha)
            celulas.push_back(c.toStdString());
        l.push_back(celulas);
    }
    return json{{"dados", d}, {"linhas", l}};
}

// The download's dump, on standard error through stdio as every other
// message of the command. <iostream> would set its eight streams up at every
// start of the command, whichever command it is (0.1 million instructions).
class ErroPadrao : public std::streambuf {
protected:
    // No buffer is ever set, so each single character put in the stream arrives here. An eof
    // argument carries no character and is answered with success; a failed fputc returns EOF,
    // which the stream takes as a write error.
    int_type overflow(int_type c) override
    {
        return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c)
                                                               : std::fputc(c, stderr);
    }
    // Writes a run of characters in one call instead of passing them one by one through overflow.
    // A count smaller than n tells the stream that the write failed.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), stderr));
    }
};

// All usage errors are found before the driver is asked to download. The JSON is printed first and
// the optional file is written afterwards, from the same download.
int descarregar(const QStringList& argumentos)
{
    OpcoesDescarga opcoes;
    QStringList args = argumentos;
    // Arguments are consumed from the front, each option taking its value with it. An option given
    // twice keeps the last value, and --help ends the command as soon as it is reached.
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--help" || a == "-h") {
            qpc::escrever_saida(stdout, QByteArray(AJUDA));
            return 0;
        }
        // Tested before the takeFirst calls below, which need a list that is not empty: with
        // "--porta" as the last argument, the user gets the message about its missing value.
        if ((a == "--porta" || a == "--memoria" || a == "--saida") && args.isEmpty())
            return erro_de_uso(QString("Falta o valor de %1").arg(a));
        if (a == "--porta")
            opcoes.porta = args.takeFirst();
        else if (a == "--memoria")
            opcoes.memoria = args.takeFirst();
        else if (a == "--saida")
            opcoes.saida = args.takeFirst();
        else
            return erro_de_uso(QString("Opção desconhecida: %1").arg(a));
    }
    if (opcoes.porta.isEmpty())
        return erro_de_uso("Informe a porta com --porta");
    // The first driver of the list is used, and the list of valid memories comes from that same
    // driver.
    const qpc::DriverCalibrador& driver = *qpc::drivers_calibrador().front();
    const std::vector<qpc::MemoriaCalibrador> memorias = driver.memorias();
    // The comparison is exact and tells upper from lower case, so "mem1" does not select MEM1. An
    // omitted --memoria has no check of its own and reaches this one as an empty text.
    if (std::none_of(memorias.begin(), memorias.end(),
                     [&opcoes](const qpc::MemoriaCalibrador& m) { return m.comando == opcoes.memoria; }))
        return erro_de_uso(
            QString("Memória inválida: '%1' (use MEM1, MEM2, MEM3 ou MEM4)").arg(opcoes.memoria));

    // The stream keeps a pointer to this buffer, so the buffer is declared first and therefore
    // destroyed last.
    ErroPadrao erro_padrao;
    std::ostream despejo(&erro_padrao);
    // Handlers are tried in order, so the two failures with an exit code of their own stand before
    // the general std::exception.
    try {
        // The function that makes the serial link is passed without being called, leaving the
        // driver to open it. If the module cannot be loaded, its std::runtime_error ends in the
        // last handler, with SAIDA_FALHA.
        const qpc::DescargaMemoria descarga =
            driver.descarregar({opcoes.porta, opcoes.memoria}, link_serial_do_modulo, {}, despejo);
        qpc::escrever_saida(stdout,
                            QByteArray::fromStdString(
                                para_json(descarga.dados, descarga.linhas).dump(-1, ' ', false) + '\n'));
        // Flushed before the file is attempted, so a failure to save does not hold back the JSON
        // of a download that worked.
        std::fflush(stdout);
        // Has its own try so that the message names the file; the outer handler would print only
        // the description. The exit code is SAIDA_FALHA even though the JSON has already been
        // printed.
        if (!opcoes.saida.isEmpty()) {
            try {
                gravar_calibracao(opcoes.saida, descarga);
            } catch (const std::exception& e) {
                qpc::escrever_saida(stderr,
                                    "Erro ao gravar " + opcoes.saida.toUtf8() + ": " + e.what() + '\n');
                return SAIDA_FALHA;
            }
        }
        return 0;
    } catch (const qpc::ErroChecksum&) {
        qpc::escrever_saida(stderr,
                            QString("Erro de checksum nas %1 tentativas\n").arg(qpc::TENTATIVAS_DESCARGA));
        return SAIDA_CHECKSUM;
    } catch (const qpc::SemDadosRecebidos&) {
        qpc::escrever_saida(stderr, QByteArray("Verifique se o instrumento está ligado e inicializado\n"));
        return SAIDA_SEM_DADOS;
    } catch (const std::exception& e) {
        qpc::escrever_saida(stderr, QByteArray(e.what()) + '\n');
        return SAIDA_FALHA;
    }
}

const RegistroComando registrar_descarregar("descarregar",
                                            {"descarrega uma memória do calibrador (JSON na saída)",
                                             descarregar});

} // namespace
