#pragma once

#include "registry/certificado_emitido.h"
#include "registry/proximo_numero.h"
#include "registry/registro_certificados.h"

#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace qpc {

class FichaCalibracao;

// The register's part in the program's commands: before a certificate is
// written, a number already issued asks; once the PDF is complete, its row;
// and the next number for the record. Boxes go through the dialog seam,
// owned by `dono`; nothing here draws.
class RegistroEmissao {
public:
    explicit RegistroEmissao(const QString& pasta_instalacao, QWidget* dono = nullptr);
    // On the database of one emission (its one connection to a server).
    explicit RegistroEmissao(std::shared_ptr<const BancoDados> banco, QWidget* dono = nullptr);

    // False when the number was issued before and the user cancels. A
    // register that cannot be read does not stop the emission: writing its
    // row afterwards reports it.
    bool confirmar_numero(const QString& n_certificado) const;
    // The number's first emission, or none: a blank number, one never
    // issued, or a register that cannot be read.
    std::optional<CertificadoEmitido> emissao_anterior(const QString& n_certificado) const;
    // "... já foi emitido ... Emitir de novo com o mesmo número?", asking for
    // the revision's reason (required, one line), with "Emitir como revisão"
    // and "Cancelar": the reason, or none when cancelled.
    static std::optional<QString> perguntar_revisao(const CertificadoEmitido& primeira, QWidget* dono);
    // Records the certificate just written at `caminho_pdf`. A register that
    // cannot be written only warns: the certificate stands. `sha256_pdf` is
    // the file's hash when the caller worked it out from the bytes it wrote;
    // without it the file is read back.
    void registrar(const FichaCalibracao& ficha, const QString& caminho_pdf, const QString& caminho_qpcx,
                   const std::optional<QString>& sha256_pdf = std::nullopt) const;
    // Fills "n_certificado" with the register's next number in the lab's
    // style, or says why there is none; returns what was found.
    ProximoNumero preencher_proximo_numero(FichaCalibracao& ficha) const;

    // Why the register could not be reached: "O banco de clientes QPC80.db
    // não foi encontrado em PASTA." when the file is missing, the failure's
    // own text otherwise.
    QString motivo_falha(const std::exception& e) const;

    // "O registro de certificados não está disponível: MOTIVO", ending in a
    // full stop.
    static QString texto_registro_indisponivel(const QString& motivo);
    // "O certificado N° X já foi emitido em DD/MM/AAAA para CLIENTE.", without
    // " para CLIENTE" when the first emission had no client.
    static QString texto_ja_emitido(const CertificadoEmitido& primeira);
    // The row of a certificate written now at `caminho_pdf` from `ficha`,
    // with the file's SHA-256 (`sha256_pdf`, or read from the file); throws
    // std::runtime_error when the file cannot be read.
    static CertificadoEmitido linha(const FichaCalibracao& ficha, const QString& caminho_pdf,
                                    const QString& caminho_qpcx,
                                    const std::optional<QString>& sha256_pdf = std::nullopt);

private:
    RegistroCertificados banco_;
    QWidget* dono_;
};

} // namespace qpc
