#pragma once

#include "core/arquivos.h"
#include "registry/certificado_emitido.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qpc {

// The certificate register: the table CERTIFICADO of QPC80.db. Each
// operation opens its own connection and closes it on every path; what the
// user typed reaches the engine only as bound parameters; every failure
// throws FalhaBanco with the engine's text. The file itself is never created
// here, and the other tables are never touched: the register's table is made
// by the first write to a database that lacks it, and until then every read
// finds an empty register.
class RegistroCertificados {
public:
    explicit RegistroCertificados(const QString& pasta = local_instalado());

    const QString& nome_banco() const { return nome_banco_; }

    // Texts are matched as the client search does: contained by the engine's
    // LIKE, "%" and "_" typed in them are wildcards, A to Z in either case.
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
    // The first emission of `n_certificado` (blanks around it do not count),
    // or none.
    std::optional<CertificadoEmitido> primeira_emissao(const QString& n_certificado) const;
    // Every number in the register, in the order written.
    QStringList numeros() const;

    // Adds `c` and returns it with its id. A number already in the register
    // makes the row a revision of its first emission; `revisao` and
    // `revisao_de` of `c` are not read.
    CertificadoEmitido registrar(CertificadoEmitido c) const;

private:
    QString nome_banco_;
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
// "Íntegro", "Alterado desde a emissão", "Arquivo não encontrado".
QString texto_integridade(Integridade i);

} // namespace qpc
