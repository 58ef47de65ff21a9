#pragma once

namespace qpc::chave_ficha {

// The calibration record's 32 keys, in record order, as files and the
// dump spell them. Naming a key through here makes a typo a compile error.
inline constexpr char mem_selecionada[] = "mem_selecionada";
inline constexpr char n_certificado[] = "n_certificado";
inline constexpr char resp_tecnico[] = "resp_tecnico";
inline constexpr char logo[] = "logo";
inline constexpr char data_calibracao[] = "data_calibracao";
inline constexpr char data_emissao[] = "data_emissao";
inline constexpr char tipo_instrumento[] = "tipo_instrumento";
inline constexpr char fabricante[] = "fabricante";
inline constexpr char modelo[] = "modelo";
inline constexpr char n_serie[] = "n_serie";
inline constexpr char unidade_inst[] = "unidade_inst";
inline constexpr char n_identificacao[] = "n_identificacao";
inline constexpr char faixa_indicacao[] = "faixa_indicacao";
inline constexpr char resolucao[] = "resolucao";
inline constexpr char n_serie_ger[] = "n_serie_ger";
inline constexpr char certificado_gerador[] = "certificado_gerador";
inline constexpr char validade_certificado[] = "validate_certificado"; // the generator certificate's validity
inline constexpr char tag_procedimento[] = "tag_procedimento";
inline constexpr char tipo_inst_calibrado[] = "tipo_inst_calibrado";
inline constexpr char unidade[] = "unidade";
inline constexpr char ponto_decimal[] = "ponto_decimal";
inline constexpr char modelo_gerador[] = "modelo_gerador";
inline constexpr char contato_pressostato[] = "contato_pressostato";
inline constexpr char pressao_low[] = "pressao_low";
inline constexpr char pressao_high[] = "pressao_high";
inline constexpr char memoria[] = "memoria";
inline constexpr char ma4[] = "4ma";   // the 4 mA point
inline constexpr char ma20[] = "20ma"; // the 20 mA point
inline constexpr char nome_cliente[] = "nome_cliente";
inline constexpr char endereco_cliente[] = "endereco_cliente";
inline constexpr char solicitante[] = "solicitante";
inline constexpr char endereco_solicitante[] = "endereco_solicitante";

} // namespace qpc::chave_ficha
