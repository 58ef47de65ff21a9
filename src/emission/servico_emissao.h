#pragma once

// One emission of a certificate, the same for the window and the command
// line: the steps below run in this order, and the two differ only in how
// they ask and tell (InterlocutorEmissao).

#include "certificate/conf_relatorio.h"
#include "core/arquivo_calibracao.h"
#include "core/celula.h"
#include "registry/banco_dados.h"
#include "registry/certificado_emitido.h"
#include "registry/emissao_registrada.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace qpc {

class FichaCalibracao;
class Gerar_certificado;

// The steps of an emission, in order; each may end it.
enum class EtapaEmissao {
    carregar,        // the calibration file (command line)
    configuracoes,   // config.json
    verificar,       // what looks wrong in the certificate
    numero_repetido, // the number was issued before
    destino,         // where the PDF goes
    reservar,        // the number in the register
    compor,          // the PDF's bytes
    gravar,          // the file
    completar,       // the register's row, then the caller is told; a number
                     // issued meanwhile by another emission stops here, with
                     // the PDF left on disk (said in the failure's text)
};

struct ResultadoEmissao {
    // The PDF written; empty when the emission stopped (at `completar`, a PDF
    // that repeats a number is on disk, not to be delivered).
    QString caminho;
    // Where it stopped (quietly or with a failure told); meaningless once
    // written.
    EtapaEmissao etapa = EtapaEmissao::completar;
    bool gravado() const { return !caminho.isEmpty(); }
};

// How an emission asks and tells.
class InterlocutorEmissao {
public:
    virtual ~InterlocutorEmissao() = default;
    // What the caller itself has to say in the checks' list, after the
    // checks' own lines; the list is shown for these alone too.
    virtual QStringList avisos_proprios() { return {}; }
    // The checks found something (never called with an empty list): whether
    // to go on.
    virtual bool seguir_com_avisos(const QStringList& avisos) = 0;
    // The number was issued before: the reason to issue it again as a
    // revision (one line, not blank), or none to stop.
    virtual std::optional<QString> emitir_como_revisao(const CertificadoEmitido& primeira) = 0;
    // The register cannot be read or written (held by another program past
    // the wait, read-only, damaged, absent), for `motivo`: whether to emit
    // the certificate without registering it.
    virtual bool emitir_sem_registro(const QString& motivo) = 0;
    // Where the PDF goes with these settings; none to stop quietly.
    virtual std::optional<QString> destino(const ConfiguracoesCertificado& configuracoes) = 0;
    // Writing at `caminho` failed for `motivo`: another place, or none to
    // stop.
    virtual std::optional<QString> outro_destino(const QString& caminho, const QString& motivo) = 0;
    // A failure that ends the emission, with the failure's own text.
    virtual void falha(EtapaEmissao etapa, const QString& texto) = 0;
    // The PDF is complete at `caminho` and its row is in the register.
    virtual void gravado(const QString& caminho) = 0;
};

class ServicoEmissao {
public:
    // config.json, logo.png and the register are those of
    // `pasta_instalacao`; the settings' boxes and the register's are owned by
    // `dono`.
    ServicoEmissao(QString pasta_instalacao, InterlocutorEmissao& interlocutor, QWidget* dono = nullptr);

    // The window's emission: the record and table on screen, and the
    // calibration file that holds them (empty when the work changed since).
    // With `configuracoes` the settings are those, not config.json's.
    // `objetos` are what the calibration carries besides (a statement of
    // conformity).
    ResultadoEmissao emitir(const FichaCalibracao& ficha, DadosTabela tabela, const QString& calibracao,
                            const ConfiguracoesCertificado* configuracoes = nullptr,
                            const ObjetosCalibracao& objetos = {});
    // The command line's emission: a calibration file, loaded first; the
    // statement of conformity it asks for only `com_conformidade`.
    ResultadoEmissao emitir_arquivo(const QString& arquivo, bool com_conformidade = true);

    // "pasta" of the settings, or the file itself when it names one, with
    // a name from the clock; none when the settings ask where (chk_pasta) or
    // name no folder.
    static std::optional<QString> destino_configurado(const ConfiguracoesCertificado& configuracoes);

    // Writes the digital certificate (DCC XML) beside every PDF, whatever the
    // settings' "chk_dcc" says (the command line's --dcc).
    void pedir_dcc(bool sempre) { dcc_sempre_ = sempre; }

private:
    struct DccGravado {
        QString caminho;
        QString sha256;
    };
    // What the register holds for the number while its PDF is made.
    struct Reserva {
        // None when the emission goes on without the register (it could not
        // be reached, and the user said so).
        std::unique_ptr<EmissaoRegistrada> registro;
        // Where the emission stopped instead, when it did.
        std::optional<EtapaEmissao> parada;
        // The row reserved: its revision, and for a revision the first issue
        // and the row it replaces. None without the register.
        const ReservaNumero* numero() const { return registro ? &registro->reserva() : nullptr; }
    };

    ResultadoEmissao parar(EtapaEmissao etapa, const QString& falha = {});
    // `outros_avisos`: what the DCC lacks, when one is asked for.
    bool verificar(const Gerar_certificado& gerar, const QStringList& outros_avisos);
    bool perguntar_numero_repetido(const FichaCalibracao& ficha);
    // The number reserved before anything is composed, in one write
    // transaction with the repeated-number check.
    Reserva reservar_numero(const FichaCalibracao& ficha, const QString& caminho, const QString& calibracao);
    // A revision says so before the client, with the row it replaces.
    std::optional<QByteArray> compor(Gerar_certificado& gerar, const Reserva& reserva);
    // The path it was written at (another one chosen after a failure), with
    // the bytes' SHA-256; none when it could not be written.
    std::optional<std::pair<QString, QString>> gravar(QString caminho, const QByteArray& bytes,
                                                      const Reserva& reserva);
    // The DCC beside the PDF at `caminho_pdf`, from the same data; none when
    // the data cannot make one (said in the checks) or it cannot be written
    // (said now). The certificate stands either way.
    std::optional<DccGravado> gravar_dcc(const FichaCalibracao& ficha, const Matriz& linhas,
                                         const ConfiguracoesCertificado& configuracoes,
                                         const ObjetosCalibracao& objetos, const Reserva& reserva,
                                         const QString& caminho_pdf);
    // None once the row is complete, or left reserved to be completed later
    // (said now); the failure's text when the number was issued meanwhile
    // by another emission.
    std::optional<QString> completar_registro(const Reserva& reserva, const FichaCalibracao& ficha,
                                              const QString& caminho, const QString& calibracao,
                                              const QString& sha256, const std::optional<DccGravado>& dcc);

    QString pasta_;
    // The database of this emission: one connection to a server for all its
    // steps, opened at the first.
    std::shared_ptr<const BancoDados> banco_;
    InterlocutorEmissao& interlocutor_;
    QWidget* dono_;
    // The user already said to emit the number as a revision, for this
    // reason.
    std::optional<QString> motivo_revisao_;
    bool dcc_sempre_ = false;
};

} // namespace qpc
