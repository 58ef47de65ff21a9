#pragma once

#include <QString>

#include <optional>

namespace qpc {

// The states of a row, stored as these texts. A number is reserved ("em
// emissão") before its PDF is written and becomes "emitido" once the PDF is
// complete; an emission that ended without its PDF is "falhou": kept for the
// record, but its number counts as never issued.
namespace estado_certificado {
inline const QString em_emissao = QStringLiteral("em emissão");
inline const QString emitido = QStringLiteral("emitido");
inline const QString falhou = QStringLiteral("falhou");
} // namespace estado_certificado

// One row of CERTIFICADO: a certificate as it was written. Dates and names
// are the record's texts at the moment of emission; `gravado_em` is when the
// PDF was complete ("2026-03-05T14:07:09", local time), or when the number was
// reserved while it is still being written.
struct CertificadoEmitido {
    qint64 id_certificado = 0;
    QString n_certificado;
    // 0 for the first emission of a number; 1, 2, ... for its re-emissions,
    // each pointing at the first in `revisao_de`.
    int revisao = 0;
    std::optional<qint64> revisao_de;
    QString data_emissao;
    QString data_calibracao;
    QString nome_cliente;
    QString solicitante;
    QString tipo_inst_calibrado;
    QString fabricante;
    QString modelo;
    QString n_serie;
    QString n_identificacao;
    QString n_serie_ger;
    QString caminho_pdf;
    QString sha256_pdf;   // lower-case hex
    QString caminho_qpcx; // empty when the work was never saved
    QString gravado_em;
    QString estado = estado_certificado::emitido;
    // The emission that reserved the row (empty in rows of earlier builds):
    // machine, process id, start and the lease it renews while it writes,
    // as UTC instants ("2026-03-05T17:07:09.123Z").
    QString emissor_maquina;
    qint64 emissor_processo = 0;
    QString emissor_inicio;
    QString reserva_ate;
    // Why a revision was issued (one line, asked at the emission); empty for
    // a first issue and in rows of earlier builds.
    QString motivo_revisao;
};

// The revision as lists show it: blank for a first emission, which is no
// revision.
inline QString texto_revisao(const CertificadoEmitido& c)
{
    return c.revisao > 0 ? QString::number(c.revisao) : QString();
}

} // namespace qpc
