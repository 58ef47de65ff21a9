// qpc80-cli certificado: the certificate of a calibration file, without a
// window. Same composer as the application; settings from config.json.

#include "comandos.h"

#include "certificate/verificacao_emissao.h"
#include "core/console.h"
#include "emission/servico_emissao.h"
#include "registry/comando_banco.h"
#include "registry/registro_emissao.h"

#include <QDir>

#include <cstdio>

namespace {

// The checks found something and --estrito was given.
constexpr int SAIDA_VERIFICACAO = 6;
// The register could not be read or written, and --sem-registro was not given.
constexpr int SAIDA_REGISTRO_INDISPONIVEL = 8;
// config.json could not be used (larger than its limit, not UTF-8, a logo
// that does not decode ...): never a certificate on the defaults instead.
constexpr int SAIDA_CONFIGURACOES = 9;
// --revisao without its reason (--motivo TEXTO).
constexpr int SAIDA_REVISAO_SEM_MOTIVO = 10;
// The PDF was written, but its number was issued meanwhile by another
// emission (this one had been settled as failed): the file is left, not to
// be delivered.
constexpr int SAIDA_NUMERO_EMITIDO_POR_OUTRA = 11;

// Printed on standard output for --help and on standard error after a usage error. The exit codes
// it quotes repeat the SAIDA_ constants above, so a change in one place needs the other.
const char* const ajuda =
    "Uso: qpc80-cli certificado ARQUIVO.qpcx --saida CERTIFICADO.pdf [--pasta-instalacao PASTA]\n"
    "                           [--estrito] [--revisao --motivo TEXTO] [--sem-conformidade] [--dcc]\n"
    "                           [--sem-registro] [--espera-banco SEGUNDOS]\n"
    "\n"
    "Gera o certificado de calibração em PDF de um arquivo de calibração (.qpcx),\n"
    "com o título, as seções, os textos padrão, o rodapé e o logo de config.json.\n"
    "\n"
    "  --saida CAMINHO            arquivo PDF a gravar (substituído por inteiro)\n"
    "  --pasta-instalacao PASTA   pasta de config.json e logo.png\n"
    "                             (padrão: a pasta do programa)\n"
    "  --estrito                  não grava o certificado quando a verificação\n"
    "                             encontra algo errado\n"
    "  --revisao                  aceita um N° Certificado já emitido: o registro\n"
    "                             guarda a nova emissão como revisão da primeira,\n"
    "                             e o certificado diz qual substitui\n"
    "  --motivo TEXTO             o motivo da revisão (obrigatório com --revisao,\n"
    "                             uma linha), impresso no certificado e guardado\n"
    "                             no registro\n"
    "  --sem-conformidade         deixa de fora a declaração de conformidade que\n"
    "                             o arquivo pede\n"
    "  --dcc                      grava ao lado do PDF o certificado digital (DCC,\n"
    "                             XML do esquema 3.1.2), mesmo sem \"Gerar DCC (XML)\"\n"
    "                             nas configurações; o que faltar para ele é listado\n"
    "                             na verificação\n"
    "  --sem-registro             emite mesmo quando o registro de certificados\n"
    "                             não está disponível (o certificado fica fora dele)\n"
    "  --espera-banco SEGUNDOS    quanto esperar por um QPC80.db ocupado por outro\n"
    "                             programa (padrão: o das preferências, ou 5)\n"
    "  --help                     mostra esta ajuda\n"
    "\n"
    "Sem config.json o certificado sai com as configurações padrão, com um aviso.\n"
    "Antes de gravar, confere as datas, o N° do certificado, a tabela e os\n"
    "caracteres que o PDF não imprime; o que parecer errado vai para a saída de\n"
    "erro, e o certificado é gravado assim mesmo (com --estrito, não é, e o código\n"
    "de saída é 6). Um N° Certificado que o registro de certificados (QPC80.db,\n"
    "na mesma pasta) já tem é recusado sem --revisao (código 1); --revisao sem\n"
    "--motivo é recusado com o código 10, e uma revisão com o registro\n"
    "indisponível, com o código 8 (o número da revisão não pode ser conhecido).\n"
    "O número é reservado no registro antes de o PDF ser gravado, e a linha é\n"
    "concluída depois; um registro que não pode ser lido nem gravado (ocupado além da\n"
    "espera, somente leitura, danificado, ausente) recusa a emissão com o código 8,\n"
    "a menos que --sem-registro seja dado. Um config.json que não pode ser usado\n"
    "(maior que 16 MB, por exemplo) termina com o código 9. Uma emissão parada\n"
    "tanto tempo que o registro a deu por falha, enquanto outra emitia o mesmo\n"
    "número, termina com o código 11: o PDF fica gravado, mas repete um número e\n"
    "não deve ser entregue.\n"
    "Imprime o caminho do certificado gravado; em caso de falha, o motivo vai para\n"
    "a saída de erro e o código de saída é diferente de zero.\n";

// The command's side of an emission: its options answer the questions, its
// outputs tell.
class InterlocutorComando : public qpc::InterlocutorEmissao {
public:
    // An empty optional in `motivo_revisao` means that --revisao was not given. The answers below
    // test for its presence, not for its text; rodar refuses a blank reason before building this
    // object.
    InterlocutorComando(QString arquivo, QString saida, bool estrito, std::optional<QString> motivo_revisao,
                        bool sem_registro)
        : arquivo_(std::move(arquivo)), saida_(std::move(saida)), estrito_(estrito),
          motivo_revisao_(std::move(motivo_revisao)), sem_registro_(sem_registro)
    {
    }

    // True lets the emission go on unregistered. A revision is refused even when --sem-registro
    // was given, because that test comes first.
    bool emitir_sem_registro(const QString& motivo) override
    {
        const QString indisponivel = qpc::RegistroEmissao::texto_registro_indisponivel(motivo);
        // Without the register a revision's number cannot be known.
        if (motivo_revisao_) {
            qpc::escrever_saida(stderr, indisponivel + " Uma revisão precisa dele para saber o seu número "
                                                       "(--revisao): certificado não gravado.\n");
            return false;
        }
        // The first half of the message is the same either way; the ending tells whether the
        // emission goes on or which option would allow it.
        qpc::escrever_saida(stderr,
                            indisponivel + (sem_registro_
                                                ? " O certificado é emitido sem registro (--sem-registro).\n"
                                                : " Use --sem-registro para emitir sem registrar.\n"));
        return sem_registro_;
    }

    // The warnings are printed in both cases, so --estrito changes only the answer. An emission
    // that ends at this stage becomes exit code 6 in rodar.
    bool seguir_com_avisos(const QStringList& avisos) override
    {
        qpc::escrever_saida(stderr, qpc::texto_verificacao(avisos) + '\n');
        if (estrito_)
            qpc::escrever_saida(stderr, QByteArray("Certificado não gravado (--estrito).\n"));
        return !estrito_;
    }
    // The reason serves as the consent: returning it accepts the repeated number, returning
    // nothing refuses it. The hint about --revisao is printed only on refusal.
    std::optional<QString> emitir_como_revisao(const qpc::CertificadoEmitido& primeira) override
    {
        if (!motivo_revisao_)
            qpc::escrever_saida(stderr, qpc::RegistroEmissao::texto_ja_emitido(primeira) +
                                            " Use --revisao --motivo TEXTO para emiti-lo de novo com o mesmo "
                                            "número.\n");
        return motivo_revisao_;
    }
    // The path is fixed by --saida, so the settings have no say in it.
    std::optional<QString> destino(const qpc::ConfiguracoesCertificado&) override { return saida_; }
    // Nobody is there to choose another path, so a failed write is reported and the empty answer
    // gives up.
    std::optional<QString> outro_destino(const QString& caminho, const QString& motivo) override
    {
        qpc::escrever_saida(stderr, motivo + '\n' + qpc::texto_falha_gravacao(caminho) + '\n');
        return std::nullopt;
    }
    // Only a loading failure gets the calibration file's path in front, since the text then
    // concerns that file; the other stages print their text as it comes.
    void falha(qpc::EtapaEmissao etapa, const QString& texto) override
    {
        qpc::escrever_saida(
            stderr,
            (etapa == qpc::EtapaEmissao::carregar ? QDir::toNativeSeparators(arquivo_) + ": " : QString()) +
                texto + '\n');
    }
    // The path goes alone on standard output, while warnings and errors go to standard error, so a
    // script can capture it directly.
    void gravado(const QString& caminho) override
    {
        qpc::escrever_saida(stdout, QDir::toNativeSeparators(caminho) + '\n');
    }

private:
    QString arquivo_;
    QString saida_;
    bool estrito_;
    std::optional<QString> motivo_revisao_;
    bool sem_registro_;
};

// Ties this command's help to the shared usage error; `return uso(...)` therefore ends rodar with
// SAIDA_USO.
int uso(const QString& motivo)
{
    return uso_invalido(motivo, ajuda);
}

// Reads all the arguments first, then checks the combinations, then emits; options may therefore
// come in any order, before or after the file. Returns the process's exit code.
int rodar(const QStringList& args)
{
    QString arquivo, saida, pasta;
    // Optional so that a missing --motivo can be told from a blank one: both are refused with
    // --revisao, but without --revisao only its presence is an error.
    std::optional<QString> motivo;
    bool estrito = false;
    bool revisao = false;
    bool sem_registro = false;
    bool sem_conformidade = false;
    bool dcc = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Acts as soon as it is reached, so the arguments after it are not examined.
        if (a == "--help" || a == "-h") {
            qpc::escrever_saida(stdout, QByteArray(ajuda));
            return 0;
        }
        // The nested conditional yields the variable itself, not its value, so the assignment sets
        // just the flag that was named.
        if (a == "--estrito" || a == "--revisao" || a == "--sem-registro") {
            (a == "--estrito" ? estrito : a == "--revisao" ? revisao : sem_registro) = true;
        } else if (a == "--sem-conformidade") {
            sem_conformidade = true;
        } else if (a == "--dcc") {
            dcc = true;
        } else if (a == "--espera-banco") {
            // Only the end of the list counts as a missing value; whatever comes next is taken as
            // the value, even if it begins with dashes.
            if (i + 1 >= args.size())
                return uso(QString("Falta o valor de %1.").arg(a));
            bool lido = false;
            const double segundos = args[++i].toDouble(&lido);
            // After the increment args[i] is the value, which is what the message shows. The upper
            // limit keeps the milliseconds within an int: 3600 becomes 3,600,000.
            if (!lido || segundos < 0 || segundos > 3600)
                return uso(QString("Espera inválida: %1 (segundos, de 0 a 3600).").arg(args[i]));
            // Takes fractions, so 2.5 becomes 2500. Set during parsing, it is in place before the
            // service is created below.
            qpc::definir_espera_banco_ms(static_cast<int>(segundos * 1000));
        } else if (a == "--motivo") {
            if (i + 1 >= args.size())
                return uso(QString("Falta o valor de %1.").arg(a));
            // Trims the ends and turns each run of white space, line breaks included, into one
            // space. This keeps the reason on one line, and a reason of blanks only becomes empty
            // and is refused below.
            motivo = args[++i].simplified();
        } else if (a == "--saida" || a == "--pasta-instalacao") {
            if (i + 1 >= args.size())
                return uso(QString("Falta o valor de %1.").arg(a));
            (a == "--saida" ? saida : pasta) = args[++i];
        } else if (a.startsWith("--")) {
            // Must follow all the known options, since it catches whatever else starts with two
            // dashes. A single dash does not match, so such an argument is taken as the file name.
            return uso(QString("Opção desconhecida: %1").arg(a));
        } else if (arquivo.isEmpty()) {
            // A second name is refused below instead of replacing the first, unlike a repeated
            // --saida, where the last value wins.
            arquivo = a;
        } else {
            return uso(QString("Argumento a mais: %1").arg(a));
        }
    }
    if (arquivo.isEmpty())
        return uso("Falta o arquivo de calibração.");
    if (saida.isEmpty())
        return uso("Falta --saida.");
    // Without this a reason typed without --revisao would be dropped silently.
    if (motivo && !revisao)
        return uso("--motivo só vale com --revisao.");
    if (revisao && (!motivo || motivo->isEmpty())) {
        // Has its own exit code and a short message instead of the whole help, so a caller can
        // tell it from other usage errors.
        qpc::escrever_saida(stderr, QByteArray("Uma revisão precisa do motivo, que o certificado imprime: "
                                               "--revisao --motivo TEXTO. Certificado não gravado.\n"));
        return SAIDA_REVISAO_SEM_MOTIVO;
    }
    // Still empty when the option was not given; the helper then supplies the program's folder.
    pasta = pasta_instalacao(pasta);

    // Declared outside the try block, before the service that is given it, so it outlives the
    // service even when an exception is thrown.
    InterlocutorComando interlocutor(arquivo, saida, estrito, revisao ? motivo : std::nullopt, sem_registro);
    try {
        qpc::ServicoEmissao servico(pasta, interlocutor);
        // Must come before emitir_arquivo to affect this emission. False means only that the
        // option was not given; the settings can ask for the DCC as well.
        servico.pedir_dcc(dcc);
        // The second argument is the positive form of the option: true keeps the declaration of
        // conformity that the file asks for.
        const qpc::ResultadoEmissao r = servico.emitir_arquivo(arquivo, !sem_conformidade);
        if (r.gravado())
            return 0;
        // Turns the stage where the emission stopped into the exit code promised by the help.
        // Nothing is printed here; the messages come through the interlocutor.
        switch (r.etapa) {
        case qpc::EtapaEmissao::verificar:
            return SAIDA_VERIFICACAO;
        case qpc::EtapaEmissao::reservar:
            return SAIDA_REGISTRO_INDISPONIVEL;
        case qpc::EtapaEmissao::configuracoes:
            return SAIDA_CONFIGURACOES;
        // The one failure listed here in which the PDF has already been written, hence a code of
        // its own.
        case qpc::EtapaEmissao::completar:
            return SAIDA_NUMERO_EMITIDO_POR_OUTRA;
        // Every other stage shares the general code 1, as does an exception caught below.
        default:
            return 1;
        }
    } catch (const std::exception& e) {
        qpc::escrever_saida(stderr, QString::fromUtf8(e.what()) + '\n');
    }
    return 1;
}

// Its constructor puts rodar into the table of commands during static initialisation, before main
// looks the name up. Nothing refers to this object by name, so it looks unused, but without it the
// subcommand would not exist.
const RegistroComando registrar_certificado("certificado",
                                            {"gera o certificado em PDF de um arquivo .qpcx", rodar});

} // namespace
