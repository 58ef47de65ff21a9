#pragma once

// The DCC's data from what the PDF is made of: the record, the results
// table, the report settings, the uncertainty budget, the statement of
// conformity and, for a re-issue, the certificate it replaces.

#include "certificate/conf_relatorio.h"
#include "certificate/dcc/escritor_dcc.h"
#include "core/arquivo_calibracao.h"
#include "core/celula.h"
#include "core/revisao_certificado.h"

#include <optional>

namespace qpc {

class FichaCalibracao;

struct RevisaoDcc {
    RevisaoCertificado revisao;
    QString sha256_substituido; // the replaced PDF's SHA-256 from the register
};

// The config.json member with the laboratory's e-mail, which the DCC
// requires (whether to write one is flag_relatorio::chk_dcc).
inline constexpr char chave_email_emissor[] = "email_emissor";

DadosDcc dados_dcc(const FichaCalibracao& ficha, const Matriz& linhas,
                   const ConfiguracoesCertificado& configuracoes, const ObjetosCalibracao& objetos,
                   const std::optional<RevisaoDcc>& revisao = std::nullopt);

// The DCC beside a PDF: the same name with ".xml".
QString caminho_dcc(const QString& caminho_pdf);

} // namespace qpc
