#pragma once

#include "core/campos_ficha.h"
#include "core/flags_relatorio.h"

namespace qpc {

// Where on the certificate a record field is printed.
enum class LugarImpresso {
    cabecalho,         // after "N° " under the title
    cliente,           // the client and requester lines
    dados,             // the two-column grid, behind its label
    tabela_resultados, // after every heading of the results table
    rastreabilidade,   // the table of the standards used, under its label
    assinatura,        // the signature block
};

struct CampoImpresso {
    const char* chave;
    LugarImpresso lugar;
    // Printed only when this flag of the settings is on; null: always.
    const char* flag;
    // As printed before the value; null where the place has its own words.
    const char* rotulo;
    // Printed with "," for "." and followed by a space and the unit.
    bool com_unidade = false;
};

// Every record field the certificate prints, each place in the order it
// prints them. A field may be printed in more than one place.
inline constexpr CampoImpresso campos_impressos[] = {
    {chave_ficha::n_certificado, LugarImpresso::cabecalho, nullptr, nullptr},

    {chave_ficha::nome_cliente, LugarImpresso::cliente, flag_relatorio::chk_cli, "Cliente"},
    {chave_ficha::endereco_cliente, LugarImpresso::cliente, flag_relatorio::chk_cli, "Endereço"},
    {chave_ficha::telefone_cliente, LugarImpresso::cliente, flag_relatorio::chk_telefone, "Telefone"},
    {chave_ficha::email_cliente, LugarImpresso::cliente, flag_relatorio::chk_email, "E-mail"},
    {chave_ficha::solicitante, LugarImpresso::cliente, flag_relatorio::chk_solicitante, "Solicitante"},
    {chave_ficha::endereco_solicitante, LugarImpresso::cliente, flag_relatorio::chk_solicitante, "Endereço"},

    {chave_ficha::tag_procedimento, LugarImpresso::dados, flag_relatorio::chk_tag, "Tag do Procedimento"},
    {chave_ficha::tipo_inst_calibrado, LugarImpresso::dados, flag_relatorio::chk_tipo,
     "Tipo do Instrumento Calibrado"},
    {chave_ficha::unidade, LugarImpresso::dados, flag_relatorio::chk_unidade, "Unidade"},
    {chave_ficha::pressao_low, LugarImpresso::dados, flag_relatorio::chk_low, "Pressão Low", true},
    {chave_ficha::pressao_high, LugarImpresso::dados, flag_relatorio::chk_high, "Pressão High", true},
    {chave_ficha::fabricante, LugarImpresso::dados, flag_relatorio::chk_fab, "Fabricante"},
    {chave_ficha::modelo, LugarImpresso::dados, flag_relatorio::chk_mod, "Modelo"},
    {chave_ficha::n_serie, LugarImpresso::dados, flag_relatorio::chk_num_ser, "N° de Série"},
    {chave_ficha::n_identificacao, LugarImpresso::dados, flag_relatorio::chk_num_ident,
     "N° de Identificação"},
    {chave_ficha::faixa_indicacao, LugarImpresso::dados, flag_relatorio::chk_faixa_ind, "Faixa de Indicação",
     true},
    {chave_ficha::resolucao, LugarImpresso::dados, flag_relatorio::chk_res, "Resolução", true},
    {chave_ficha::ma4, LugarImpresso::dados, flag_relatorio::chk_4ma, "4 mA", true},
    {chave_ficha::ma20, LugarImpresso::dados, flag_relatorio::chk_20ma, "20 mA", true},
    // At the client's site, followed by the site's address.
    {chave_ficha::local_calibracao, LugarImpresso::dados, flag_relatorio::chk_local, "Local da Calibração"},
    {chave_ficha::data_recebimento, LugarImpresso::dados, flag_relatorio::chk_recebimento,
     "Data de Recebimento"},
    {chave_ficha::condicao_recebimento, LugarImpresso::dados, flag_relatorio::chk_condicao,
     "Condição no Recebimento"},
    // As measured, with the unit typed: printed as typed.
    {chave_ficha::temperatura_ambiente, LugarImpresso::dados, flag_relatorio::chk_temperatura,
     "Temperatura Ambiente"},
    {chave_ficha::umidade_relativa, LugarImpresso::dados, flag_relatorio::chk_umidade, "Umidade Relativa"},

    {chave_ficha::unidade, LugarImpresso::tabela_resultados, nullptr, nullptr},

    {chave_ficha::n_serie_ger, LugarImpresso::rastreabilidade, flag_relatorio::chk_pad, "N° Série"},
    {chave_ficha::modelo_gerador, LugarImpresso::rastreabilidade, flag_relatorio::chk_pad, "Modelo"},
    {chave_ficha::validade_certificado, LugarImpresso::rastreabilidade, flag_relatorio::chk_pad, "Validade"},
    {chave_ficha::certificado_gerador, LugarImpresso::rastreabilidade, flag_relatorio::chk_pad,
     "Certificado"},
    {chave_ficha::memoria, LugarImpresso::rastreabilidade, flag_relatorio::chk_pad, "Memória"},

    {chave_ficha::resp_tecnico, LugarImpresso::assinatura, nullptr, nullptr},
    {chave_ficha::data_calibracao, LugarImpresso::assinatura, nullptr, "Data de Calibração"},
    {chave_ficha::data_emissao, LugarImpresso::assinatura, nullptr, "Data de Emissão"},
};

} // namespace qpc
