#pragma once

#include "core/arquivos.h"
#include "registry/banco_dados.h"
#include "registry/certificado_emitido.h"
#include "registry/dono_emissao.h"
#include "registry/proximo_numero.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qpc {

// How long a reservation holds without being renewed, and how often the
// emission renews it while it composes and writes the PDF. Another machine
// settles a reservation only once it has expired.
constexpr int PRAZO_RESERVA_S = 120;
constexpr int RENOVACAO_RESERVA_S = 20;

// The outcome of a reservation. When the number was issued before (or is
// being issued now) and no revision was asked for, nothing was written.
struct ReservaNumero {
    bool reservado = false;
    // When reservado: the row as stored, "em emissão", with its id and, for
    // a revision, its number and the first issue it revises.
    CertificadoEmitido linha;
    // The number's first issue, when there is one (a "falhou" row is none).
    std::optional<CertificadoEmitido> primeira;
    // For a revision: the latest earlier row of the number, the one the new
    // certificate replaces.
    std::optional<CertificadoEmitido> anterior;
};

// A row settled as "falhou" while its emission was still writing (stalled
// past its lease, or taken for gone) cannot be completed once another
// emission has issued the same number, or the same revision of it, since:
// the row stays "falhou" and `outra` is that emission's row.
class NumeroEmitidoPorOutra : public std::runtime_error {
public:
    explicit NumeroEmitidoPorOutra(CertificadoEmitido outra);
    const CertificadoEmitido& outra() const { return outra_; }

private:
    CertificadoEmitido outra_;
};

// The certificate register: the table CERTIFICADO of the database the
// program uses (QPC80.db, or the lab's server). Each operation takes a
// connection (BancoDados::conectar) and gives it back on every path; what
// the user typed reaches the engine only as bound parameters; every failure
// throws FalhaBanco with the engine's text. The file itself is never created
// here, and the other tables are never touched. In QPC80.db the table is
// made, and an older one brought up to date (migracoes_banco.h), by the
// first write; until then every read of a database without it finds an
// empty register and writes nothing.
class RegistroCertificados {
public:
    // The database the program is set to use for the install folder `pasta`.
    explicit RegistroCertificados(const QString& pasta = local_instalado());
    explicit RegistroCertificados(std::shared_ptr<const BancoDados> banco);

    // The local file's path; empty for a server.
    QString nome_banco() const { return banco_->arquivo_local(); }
    const std::shared_ptr<const BancoDados>& banco() const { return banco_; }

    // Texts are matched as the client search does (padrao_contido): "%" and
    // "_" typed in them are wildcards, A to Z match either case.
    struct Filtro {
        // Contained in the number, the client or the serial number.
        QString texto;
        // Contained in the client's name.
        QString cliente;
        // Written on this day or later.
        std::optional<QDate> desde;
    };

    // The rows that pass `filtro` (all with the default one), in the order
    // written.
    std::vector<CertificadoEmitido> listar(const Filtro& filtro = {}) const;
    // The same rows handed to `cada` one at a time as they are read, so a
    // listing of any length holds one row at a time.
    void percorrer(const Filtro& filtro, const std::function<void(const CertificadoEmitido&)>& cada) const;
    // The ids of the same rows, in the same order: what a list needs to
    // know to show a register of any size, reading rows only as they are
    // shown (linhas_com_ids).
    std::vector<qint64> ids(const Filtro& filtro = {}) const;
    // The rows with these ids, in the order given; an id that is not in the
    // register is left out.
    std::vector<CertificadoEmitido> linhas_com_ids(const std::vector<qint64>& ids) const;
    // The first emission of `n_certificado` (blanks around it do not count),
    // or none. A number being issued now counts; one whose emission failed
    // does not.
    std::optional<CertificadoEmitido> primeira_emissao(const QString& n_certificado) const;
    // Every number in the register that counts as issued (or being issued),
    // in the order written.
    QStringList numeros() const;
    // "+1" over the register's numbers (proximo_numero.h), asking only for
    // the most recent number with a counter and the largest ones of its
    // style, through the index the schema keeps of the numbers' parts.
    ProximoNumero proximo_numero() const;

    // Adds `c` as issued and returns it with its id. A number already in the
    // register makes the row a revision of its first emission; `revisao` and
    // `revisao_de` of `c` are not read.
    CertificadoEmitido registrar(CertificadoEmitido c) const;

    // Reserves the number of `c` before its PDF is written, in one write
    // transaction: the repeated-number check and, when the number is free or
    // `como_revisao` is given, the row "em emissão" owned by `dono`, with a
    // lease of PRAZO_RESERVA_S. Two emitters of one number can never both
    // find it free. A blank number is never repeated. `c.caminho_pdf` is the
    // target when known (a file already there is remembered, so that settling
    // tells it from the new one); `revisao` and `revisao_de` are not read.
    ReservaNumero reservar(CertificadoEmitido c, bool como_revisao,
                           const DonoEmissao& dono = dono_deste_processo()) const;
    // The reserved row's target changed (another place chosen after a write
    // failed).
    void mudar_destino(qint64 id_certificado, const QString& caminho_pdf) const;
    // Extends the reservation's lease; nothing once the row is settled.
    void renovar_reserva(qint64 id_certificado) const;
    // The PDF is complete: the row becomes "emitido" with its path, hash and
    // time. Throws FalhaBanco (registro_ausente) when the row is gone.
    // With a DCC written beside it, its path and hash too. A row settled as
    // "falhou" meanwhile is completed too, unless its number (or revision) was
    // issued by another emission since: then it stays "falhou" and
    // NumeroEmitidoPorOutra is thrown. The look and the change are one write
    // transaction.
    void completar(qint64 id_certificado, const QString& caminho_pdf, const QString& sha256_pdf,
                   const QString& gravado_em, const QString& caminho_dcc = {},
                   const QString& sha256_dcc = {}) const;
    // The emission ended without a PDF: the row becomes "falhou".
    void marcar_falhou(qint64 id_certificado) const;
    // Settles the rows left "em emissão" by an emission that is gone: on this
    // machine, its process no longer runs (or its lease expired, a process
    // id reused); on another, its lease expired. A live emission elsewhere is
    // never touched. A complete PDF at the target that was not there before
    // the reservation completes the row; anything else marks it "falhou".
    // Returns how many rows were settled.
    int acertar_pendentes() const;

private:
    std::shared_ptr<const BancoDados> banco_;
};

// The SHA-256 of a file's bytes, lower-case hex; throws std::runtime_error
// when it cannot be read.
QString sha256_arquivo(const QString& caminho);
// The SHA-256 of bytes in memory, in the same form.
QString sha256_dados(const QByteArray& dados);

enum class Integridade { integro, alterado, nao_encontrado };
// Whether the PDF still has the bytes it was written with; throws
// std::runtime_error when it is there but cannot be read.
Integridade verificar_integridade(const CertificadoEmitido& c);
// The same for the row's DCC; none when the emission wrote no DCC.
std::optional<Integridade> verificar_integridade_dcc(const CertificadoEmitido& c);
// "Íntegro", "Alterado desde a emissão", "Arquivo não encontrado".
QString texto_integridade(Integridade i);

} // namespace qpc
