// qpc80-cli certificado: the certificate of a calibration file, without a
// window. Same composer as the application; settings from config.json.

#include "comandos.h"

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "certificate/verificacao_emissao.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/campos_ficha.h"
#include "core/console.h"
#include "core/ficha_calibracao.h"
#include "instrument/linhas_resultado.h"
#include "registry/falha_banco.h"
#include "registry/registro_certificados.h"
#include "registry/registro_emissao.h"

#include <cstdio>
#include <memory>
#include <thread>

namespace {

// The checks found something and --estrito was given.
constexpr int SAIDA_VERIFICACAO = 6;

const char* const ajuda =
    "Uso: qpc80-cli certificado ARQUIVO.qpcx --saida CERTIFICADO.pdf [--pasta-instalacao PASTA]\n"
    "                           [--estrito] [--revisao]\n"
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
    "                             guarda a nova emissão como revisão da primeira\n"
    "  --help                     mostra esta ajuda\n"
    "\n"
    "Sem config.json o certificado sai com as configurações padrão, com um aviso.\n"
    "Antes de gravar, confere as datas, o N° do certificado, a tabela e os\n"
    "caracteres que o PDF não imprime; o que parecer errado vai para a saída de\n"
    "erro, e o certificado é gravado assim mesmo (com --estrito, não é, e o código\n"
    "de saída é 6). Um N° Certificado que o registro de certificados (QPC80.db,\n"
    "na mesma pasta) já tem é recusado sem --revisao. Cada certificado gravado\n"
    "entra no registro; um banco que não pode ser gravado dá só um aviso.\n"
    "Imprime o caminho do certificado gravado; em caso de falha, o motivo vai para\n"
    "a saída de erro e o código de saída é diferente de zero.\n";

// A thread of the command joined on every way out of it, an unexpected
// exception included.
struct Juntar {
    std::thread& t;
    ~Juntar()
    {
        if (t.joinable())
            t.join();
    }
};

int uso(const QString& motivo)
{
    return uso_invalido(motivo, ajuda);
}

int rodar(const QStringList& args)
{
    QString arquivo, saida, pasta;
    bool estrito = false;
    bool revisao = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            qpc::escrever_saida(stdout, QByteArray(ajuda));
            return 0;
        }
        if (a == "--estrito" || a == "--revisao") {
            (a == "--estrito" ? estrito : revisao) = true;
        } else if (a == "--saida" || a == "--pasta-instalacao") {
            if (i + 1 >= args.size())
                return uso(QString("Falta o valor de %1.").arg(a));
            (a == "--saida" ? saida : pasta) = args[++i];
        } else if (a.startsWith("--")) {
            return uso(QString("Opção desconhecida: %1").arg(a));
        } else if (arquivo.isEmpty()) {
            arquivo = a;
        } else {
            return uso(QString("Argumento a mais: %1").arg(a));
        }
    }
    if (arquivo.isEmpty())
        return uso("Falta o arquivo de calibração.");
    if (saida.isEmpty())
        return uso("Falta --saida.");
    pasta = pasta_instalacao(pasta);

    try {
        qpc::FichaCalibracao ficha;
        qpc::DadosTabela tabela;
        qpc::OrcamentoIncerteza orcamento;
        {
            // Let go of as soon as it is converted: a long table would
            // otherwise live twice until the end.
            const qpc::ConteudoCalibracao conteudo = qpc::ler_arquivo_calibracao(arquivo);
            for (const auto& [chave, valor] : conteudo.ficha)
                ficha.definir(chave, valor);
            tabela.linhas.reserve(conteudo.linhas.size());
            for (const QStringList& linha : conteudo.linhas)
                tabela.linhas.push_back(qpc::ler_linha(linha));
            orcamento = conteudo.objetos.orcamento;
        }
        qpc::Gerar_certificado gerar(ficha, std::move(tabela),
                                     qpc::ler_configuracoes_certificado(pasta, nullptr));
        gerar.definir_orcamento(orcamento);
        const QStringList avisos = gerar.verificar(&qpc::erro_esperado);
        if (!avisos.isEmpty())
            qpc::escrever_saida(stderr, qpc::texto_verificacao(avisos) + '\n');
        if (estrito && !avisos.isEmpty()) {
            qpc::escrever_saida(stderr, QByteArray("Certificado não gravado (--estrito).\n"));
            return SAIDA_VERIFICACAO;
        }
        // A number issued before is refused before anything is written; a
        // register that cannot be read is reported when the row is written.
        std::optional<qpc::CertificadoEmitido> primeira;
        try {
            primeira = qpc::RegistroCertificados(pasta).primeira_emissao(
                ficha.valor(qpc::chave_ficha::n_certificado));
        } catch (const qpc::FalhaBanco&) {
        }
        if (primeira && !revisao && !ficha.valor(qpc::chave_ficha::n_certificado).trimmed().isEmpty()) {
            qpc::escrever_saida(stderr, qpc::RegistroEmissao::texto_ja_emitido(*primeira) +
                                            " Use --revisao para emiti-lo de novo com o mesmo número.\n");
            return 1;
        }
        const QByteArray bytes = gerar.montar();
        // The register keeps the PDF's SHA-256: worked out from these bytes
        // while the disk takes them (a plain thread: no event loop needed).
        QString sha256;
        std::thread calculo([&sha256, &bytes] { sha256 = qpc::sha256_dados(bytes); });
        const Juntar juntar_calculo{calculo};
        try {
            qpc::gravar_atomico(saida, bytes);
        } catch (const std::exception& e) {
            qpc::escrever_saida(stderr,
                                QString::fromUtf8(e.what()) + '\n' + qpc::texto_falha_gravacao(saida) + '\n');
            return 1;
        }
        calculo.join();
        qpc::RegistroEmissao(pasta).registrar(ficha, saida, arquivo, sha256);
        qpc::escrever_saida(stdout, saida + '\n');
        return 0;
    } catch (const qpc::FalhaArquivoCalibracao& e) {
        qpc::escrever_saida(stderr, arquivo + ": " + e.texto() + '\n');
    } catch (const std::exception& e) {
        qpc::escrever_saida(stderr, QString::fromUtf8(e.what()) + '\n');
    }
    return 1;
}

const RegistroComando registrar_certificado("certificado",
                                            {"gera o certificado em PDF de um arquivo .qpcx", rodar});

} // namespace
