#include "emission/servico_emissao.h"

#include "certificate/dcc/dados_dcc.h"
#include "certificate/gerar_certificado.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/campos_ficha.h"
#include "core/dialogos.h"
#include "core/erro_ponto.h"
#include "core/ficha_calibracao.h"
#include "core/flags_relatorio.h"
#include "core/parada_teste.h"
#include "core/relogio.h"
#include "registry/registro_emissao.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <thread>

namespace qpc {

namespace {

QString texto_erro(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The PDF at `caminho` was written for the reserved row `nossa`, but
// `outra` issued its number (or its revision) meanwhile.
QString texto_emitido_por_outra(const QString& caminho, const CertificadoEmitido& nossa,
                                const CertificadoEmitido& outra)
{
    const QString numero = nossa.n_certificado.trimmed();
    QString quando_onde;
    if (const QDateTime quando = QDateTime::fromString(outra.gravado_em, Qt::ISODate); quando.isValid())
        quando_onde = QStringLiteral("em %1 às %2")
                          .arg(formatar_data(quando.date()), quando.time().toString(QStringLiteral("HH:mm")));
    if (!outra.emissor_maquina.isEmpty())
        quando_onde += (quando_onde.isEmpty() ? QString() : QStringLiteral(", ")) +
                       QStringLiteral("no computador %1").arg(outra.emissor_maquina);
    if (!quando_onde.isEmpty())
        quando_onde = QStringLiteral(" (") + quando_onde + QLatin1Char(')');
    const QString o_que =
        nossa.revisao > 0 ? QStringLiteral("a revisão %1 do N° %2 foi emitida").arg(nossa.revisao).arg(numero)
                          : QStringLiteral("o seu número, N° %1, foi emitido").arg(numero);
    return QStringLiteral(
               "O certificado foi gravado em %1, mas %2 nesse meio-tempo por outra emissão%3. "
               "Este PDF repete um número já emitido e não deve ser entregue: a sua linha no registro "
               "fica \"falhou\". Descarte o arquivo e emita o certificado de novo (como revisão "
               "ou com outro número).")
        .arg(QDir::toNativeSeparators(caminho), o_que, quando_onde);
}

// A thread joined on every way out of the step that started it.
struct Juntar {
    std::thread& t;
    ~Juntar()
    {
        if (t.joinable())
            t.join();
    }
};

} // namespace

ServicoEmissao::ServicoEmissao(QString pasta_instalacao, InterlocutorEmissao& interlocutor, QWidget* dono)
    : pasta_(std::move(pasta_instalacao)), banco_(banco_escolhido(pasta_)), interlocutor_(interlocutor),
      dono_(dono)
{
}

std::optional<QString> ServicoEmissao::destino_configurado(const ConfiguracoesCertificado& configuracoes)
{
    // An empty folder would put the file at the root of the drive: asked for
    // as if the settings said to.
    const QString pasta = configuracoes.texto("pasta");
    if (configuracoes.flag(flag_relatorio::chk_pasta) || pasta.isEmpty())
        return std::nullopt;
    return Gerar_certificado::caminho_destino(pasta, Gerar_certificado::nome_arquivo(relogio().agora()));
}

ResultadoEmissao ServicoEmissao::parar(EtapaEmissao etapa, const QString& falha)
{
    if (!falha.isEmpty())
        interlocutor_.falha(etapa, falha);
    ResultadoEmissao r;
    r.etapa = etapa;
    return r;
}

ResultadoEmissao ServicoEmissao::emitir_arquivo(const QString& arquivo, bool com_conformidade)
{
    FichaCalibracao ficha;
    DadosTabela tabela;
    ObjetosCalibracao objetos;
    try {
        // Let go of as soon as it is converted: a long table would otherwise
        // live twice until the end.
        ConteudoCalibracao conteudo = ler_arquivo_calibracao(arquivo);
        for (const auto& [chave, valor] : conteudo.ficha)
            ficha.definir(chave, valor);
        tabela.linhas.reserve(conteudo.linhas.size());
        // Each row's texts go once it is converted.
        for (QStringList& linha : conteudo.linhas) {
            tabela.linhas.push_back(ler_linha(linha));
            linha = QStringList();
        }
        objetos = conteudo.objetos;
        if (!com_conformidade)
            objetos.conformidade.reset();
    } catch (const FalhaArquivoCalibracao& e) {
        return parar(EtapaEmissao::carregar, e.texto());
    }
    return emitir(ficha, std::move(tabela), arquivo, nullptr, objetos);
}

ResultadoEmissao ServicoEmissao::emitir(const FichaCalibracao& ficha, DadosTabela tabela,
                                        const QString& calibracao,
                                        const ConfiguracoesCertificado* configuracoes,
                                        const ObjetosCalibracao& objetos)
{
    ConfiguracoesCertificado lidas;
    if (configuracoes) {
        lidas = *configuracoes;
    } else {
        try {
            lidas = ler_configuracoes_certificado(pasta_, dono_);
        } catch (const std::exception& e) {
            return parar(EtapaEmissao::configuracoes, texto_erro(e));
        }
    }
    const std::vector<double> fatores_k =
        fatores_abrangencia(tabela.linhas, objetos.orcamento, ficha.valor(chave_ficha::resolucao),
                            ficha.valor(chave_ficha::unidade));
    const bool com_dcc = dcc_sempre_ || lidas.flag(flag_relatorio::chk_dcc);
    // The composer takes the table; the DCC needs its own copy only when asked.
    const Matriz linhas_dcc = com_dcc ? tabela.linhas : Matriz{};
    Gerar_certificado gerar(ficha, std::move(tabela), lidas);
    gerar.definir_orcamento(objetos.orcamento);
    const QStringList faltas =
        com_dcc ? faltas_dcc(dados_dcc(ficha, linhas_dcc, lidas, objetos)) : QStringList();
    if (objetos.conformidade)
        gerar.declarar_conformidade(*objetos.conformidade, fatores_k);

    if (!verificar(gerar, faltas))
        return parar(EtapaEmissao::verificar);
    if (!perguntar_numero_repetido(ficha))
        return parar(EtapaEmissao::numero_repetido);
    std::optional<QString> caminho = interlocutor_.destino(lidas);
    if (!caminho)
        return parar(EtapaEmissao::destino);
    const Reserva reserva = reservar_numero(ficha, *caminho, calibracao);
    if (reserva.parada)
        return parar(*reserva.parada);
    const std::optional<QByteArray> bytes = compor(gerar, reserva);
    if (!bytes)
        return parar(EtapaEmissao::compor);
    const auto gravado = gravar(*caminho, *bytes, reserva);
    if (!gravado)
        return parar(EtapaEmissao::gravar);
    const std::optional<DccGravado> dcc =
        com_dcc ? gravar_dcc(ficha, linhas_dcc, lidas, objetos, reserva, gravado->first) : std::nullopt;
    if (const std::optional<QString> repetido =
            completar_registro(reserva, ficha, gravado->first, calibracao, gravado->second, dcc))
        return parar(EtapaEmissao::completar, *repetido);
    try {
        interlocutor_.gravado(gravado->first);
    } catch (const std::exception& e) {
        interlocutor_.falha(EtapaEmissao::completar, texto_erro(e));
    }
    ResultadoEmissao r;
    r.caminho = gravado->first;
    return r;
}

bool ServicoEmissao::verificar(const Gerar_certificado& gerar, const QStringList& outros_avisos)
{
    const QStringList avisos =
        gerar.verificar(&erro_esperado) + interlocutor_.avisos_proprios() + outros_avisos;
    return avisos.isEmpty() || interlocutor_.seguir_com_avisos(avisos);
}

bool ServicoEmissao::perguntar_numero_repetido(const FichaCalibracao& ficha)
{
    // Asked early, before a file is chosen; the reservation checks again.
    // What emissions that are gone left reserved is settled first, so a
    // number that was never issued asks nothing.
    motivo_revisao_.reset();
    try {
        RegistroCertificados(banco_).acertar_pendentes();
    } catch (const std::exception&) {
    }
    const std::optional<CertificadoEmitido> primeira =
        RegistroEmissao(banco_, dono_).emissao_anterior(ficha.valor(chave_ficha::n_certificado));
    if (!primeira)
        return true;
    motivo_revisao_ = interlocutor_.emitir_como_revisao(*primeira);
    return motivo_revisao_.has_value();
}

ServicoEmissao::Reserva ServicoEmissao::reservar_numero(const FichaCalibracao& ficha, const QString& caminho,
                                                        const QString& calibracao)
{
    Reserva r;
    r.registro = std::make_unique<EmissaoRegistrada>(banco_);
    // A number issued since the early question (by another emitter) is
    // asked about now.
    const auto aceitar = [this](const CertificadoEmitido& primeira) {
        if (!motivo_revisao_)
            motivo_revisao_ = interlocutor_.emitir_como_revisao(primeira);
        return motivo_revisao_;
    };
    switch (r.registro->reservar(RegistroEmissao::linha(ficha, caminho, calibracao, QString()), aceitar)) {
    case EmissaoRegistrada::Resultado::reservado:
        parada_de_teste("apos_reserva");
        return r;
    case EmissaoRegistrada::Resultado::recusado:
        r.parada = EtapaEmissao::numero_repetido;
        return r;
    case EmissaoRegistrada::Resultado::indisponivel:
        break;
    }
    QString motivo;
    try {
        std::rethrow_exception(r.registro->falha());
    } catch (const std::exception& e) {
        motivo = RegistroEmissao(banco_, dono_).motivo_falha(e);
    }
    r.registro.reset();
    // Without the register a revision has no number: it is refused, never
    // emitted as a first issue.
    if (motivo_revisao_) {
        interlocutor_.falha(EtapaEmissao::reservar,
                            RegistroEmissao::texto_registro_indisponivel(motivo) +
                                QStringLiteral(" Uma revisão precisa dele para saber o seu número: a "
                                               "emissão foi cancelada."));
        r.parada = EtapaEmissao::reservar;
        return r;
    }
    if (!interlocutor_.emitir_sem_registro(motivo))
        r.parada = EtapaEmissao::reservar;
    return r;
}

std::optional<QByteArray> ServicoEmissao::compor(Gerar_certificado& gerar, const Reserva& reserva)
{
    const ReservaNumero* numero = reserva.numero();
    if (numero && numero->linha.revisao > 0 && numero->anterior)
        gerar.definir_revisao(RevisaoCertificado{numero->linha.revisao, numero->anterior->n_certificado,
                                                 numero->anterior->data_emissao,
                                                 numero->linha.motivo_revisao});
    else
        gerar.definir_revisao(std::nullopt);
    try {
        // One emission, one composition: the table's rows go as the page's
        // cells are made.
        return std::move(gerar).montar();
    } catch (const std::exception& e) {
        interlocutor_.falha(EtapaEmissao::compor, texto_erro(e));
        return std::nullopt;
    }
}

std::optional<std::pair<QString, QString>> ServicoEmissao::gravar(QString caminho, const QByteArray& bytes,
                                                                  const Reserva& reserva)
{
    // The register keeps the PDF's SHA-256: worked out from these bytes while
    // the disk takes them (a plain thread: no event loop needed). An emission
    // outside the register keeps no hash, and starts no thread for one.
    QString sha256;
    std::thread calculo;
    if (reserva.registro)
        calculo = std::thread([&sha256, &bytes] { sha256 = sha256_dados(bytes); });
    const Juntar juntar{calculo};
    // A place that cannot be written (a folder that is gone, a file held by
    // another program) may be changed for another, without composing anew.
    for (;;) {
        try {
            gravar_atomico(caminho, bytes);
            break;
        } catch (const std::exception& e) {
            const std::optional<QString> outro = interlocutor_.outro_destino(caminho, texto_erro(e));
            if (!outro)
                return std::nullopt;
            caminho = *outro;
            // Where an emission that dies now would have left its PDF.
            if (reserva.registro) {
                try {
                    reserva.registro->mudar_destino(
                        QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath()));
                } catch (const std::exception&) {
                }
            }
        }
    }
    parada_de_teste("apos_renomear");
    if (calculo.joinable())
        calculo.join();
    return std::make_pair(caminho, sha256);
}

std::optional<ServicoEmissao::DccGravado>
ServicoEmissao::gravar_dcc(const FichaCalibracao& ficha, const Matriz& linhas,
                           const ConfiguracoesCertificado& configuracoes, const ObjetosCalibracao& objetos,
                           const Reserva& reserva, const QString& caminho_pdf)
{
    std::optional<RevisaoDcc> revisao;
    if (const ReservaNumero* numero = reserva.numero(); numero && numero->linha.revisao > 0) {
        RevisaoDcc r;
        r.revisao.numero = numero->linha.revisao;
        if (numero->anterior) {
            r.revisao.n_substituido = numero->anterior->n_certificado;
            r.sha256_substituido = numero->anterior->sha256_pdf;
        }
        revisao = r;
    }
    const DadosDcc dados = dados_dcc(ficha, linhas, configuracoes, objetos, revisao);
    // What the checks listed (the user went on without it), or what only the
    // register could tell (the replaced certificate's hash).
    if (!faltas_dcc(dados).isEmpty()) {
        if (revisao)
            dialogos().aviso(dono_, QStringLiteral("Certificado digital (DCC)"),
                             QStringLiteral("O certificado foi gravado sem o DCC:\n%1")
                                 .arg(faltas_dcc(dados).join(QLatin1Char('\n'))));
        return std::nullopt;
    }
    const QString caminho = caminho_dcc(caminho_pdf);
    try {
        const QByteArray bytes = escrever_dcc(dados);
        gravar_atomico(caminho, bytes);
        parada_de_teste("apos_dcc");
        return DccGravado{caminho, sha256_dados(bytes)};
    } catch (const std::exception& e) {
        dialogos().aviso(
            dono_, QStringLiteral("Certificado digital (DCC)"),
            QStringLiteral("O certificado foi gravado, mas o DCC não pôde ser gravado em %1:\n%2")
                .arg(QDir::toNativeSeparators(caminho), texto_erro(e)));
        return std::nullopt;
    }
}

std::optional<QString> ServicoEmissao::completar_registro(const Reserva& reserva,
                                                          const FichaCalibracao& ficha,
                                                          const QString& caminho, const QString& calibracao,
                                                          const QString& sha256,
                                                          const std::optional<DccGravado>& dcc)
{
    if (!reserva.registro)
        return std::nullopt;
    parada_de_teste("antes_de_completar");
    const CertificadoEmitido linha = RegistroEmissao::linha(ficha, caminho, calibracao, sha256);
    try {
        reserva.registro->completar(linha.caminho_pdf, linha.sha256_pdf, linha.gravado_em,
                                    dcc ? QDir::toNativeSeparators(QFileInfo(dcc->caminho).absoluteFilePath())
                                        : QString(),
                                    dcc ? dcc->sha256 : QString());
    } catch (const NumeroEmitidoPorOutra& e) {
        // The file is the user's output and stays; only the register can
        // tell it must not go out.
        return texto_emitido_por_outra(linha.caminho_pdf, reserva.registro->reserva().linha, e.outra());
    } catch (const std::exception& e) {
        // The certificate stands, and so does its reserved row: the next
        // emission or opening of the history completes it from the PDF.
        dialogos().aviso(
            dono_, QStringLiteral("Registro de certificados"),
            QStringLiteral("O certificado foi gravado, mas o registro de certificados não pôde ser "
                           "concluído agora:\n%1\nA linha fica \"em emissão\" e é concluída a "
                           "partir do PDF na próxima emissão.")
                .arg(RegistroEmissao(banco_, dono_).motivo_falha(e)));
    }
    return std::nullopt;
}

} // namespace qpc
