#pragma once

// The Digital Calibration Certificate (DCC, schema 3.1.2 with D-SI 2.1.0):
// an XML file beside the PDF that a customer's system reads without
// retyping. The writer takes plain data, filled from the record, the table,
// the settings, the uncertainty budget and the conformity statement by
// dados_dcc.h, so it knows nothing of where each value comes from.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qpc {

inline constexpr char VERSAO_ESQUEMA_DCC[] = "3.1.2";

struct ContatoDcc {
    QString nome;
    QString email;
    QString telefone;
    QString endereco; // free text; the schema wants at least one location line
};

// One point of the results, every value a D-SI decimal in the record's unit.
struct PontoDcc {
    int linha = 0; // 1-based row of the results table, for the messages
    QString padrao;
    QString leitura;
    QString erro;
    QString incerteza; // expanded uncertainty of the error
    QString k;         // its coverage factor, e.g. "2" or "2.10"
    QString probabilidade = QStringLiteral("0.9545");
    // "pass", "fail", "conditionalPass", "conditionalFail"; empty when no
    // statement of conformity was requested.
    QString conformidade;
};

struct CertificadoAnteriorDcc {
    QString numero;
    QString sha256; // of the replaced certificate's PDF, from the register
};

struct DadosDcc {
    QString programa;        // dccSoftware name
    QString versao_programa; // and release

    QString numero_certificado;
    int revisao = 0; // 0 for a first issue
    std::optional<CertificadoAnteriorDcc> anterior;

    QString data_recebimento; // xs:date (aaaa-mm-dd) or empty
    QString data_calibracao;  // xs:date
    QString data_emissao;     // xs:date, or empty
    QString local;            // "laboratory" or "customer"
    QString endereco_local;   // the site's address when at the customer's

    // The item calibrated.
    QString tipo_instrumento;
    QString fabricante;
    QString modelo;
    QString n_serie;
    QString n_identificacao;
    QString faixa_indicacao;
    QString resolucao;

    ContatoDcc laboratorio;
    QString responsavel;
    ContatoDcc cliente;

    // Statements in Portuguese.
    QString metodo;
    QString rastreabilidade;
    QString texto_incerteza;
    QString declaracao_conformidade; // empty without a request
    QString regra_decisao;

    // The calibrator used as the standard.
    QString padrao_nome;
    QString padrao_serie;
    QString padrao_certificado;
    QString padrao_validade; // xs:date or empty

    QString temperatura; // as measured, text with its unit
    QString umidade;

    QString unidade; // as the record spells it
    std::vector<PontoDcc> pontos;
};

// What keeps this data from making a DCC, one line each in Portuguese
// ("DCC: falta o e-mail do cliente"); empty when it can be written.
QStringList faltas_dcc(const DadosDcc& dados);

// The DCC's bytes (UTF-8). Throws std::runtime_error with the first of
// faltas_dcc when the data cannot make one: never a placeholder.
QByteArray escrever_dcc(const DadosDcc& dados);

// A date "dd/mm/aaaa" as xs:date "aaaa-mm-dd"; empty when it is not a real
// date in that form.
QString data_xml(const QString& data_br);

// The text without the characters XML 1.0 cannot carry (controls other than
// tab, line feed and carriage return; lone surrogates; U+FFFE/U+FFFF).
QString texto_para_xml(const QString& texto);

} // namespace qpc
