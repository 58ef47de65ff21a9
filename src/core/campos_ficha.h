#pragma once

#include <iterator>

namespace qpc::chave_ficha {

// The calibration record's keys as files and the dump spell them. Naming a
// key through here makes a typo a compile error.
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

// The instrument types a download writes in tipo_inst_calibrado.
namespace qpc::tipo_instrumento_calibrado {
inline constexpr char manometro[] = "Manômetro de pressão";
inline constexpr char transmissor[] = "Transmissor de pressão";
inline constexpr char pressostato[] = "Pressostato";
} // namespace qpc::tipo_instrumento_calibrado

namespace qpc {

// The group of the main window that shows a field first (the window's own
// layout places it; a field it does not place goes at the end of its group).
enum class GrupoFicha { nenhum, certificado, dados_obtidos, cliente, instrumento };
enum class TipoCampo { texto, data };

struct CampoFicha {
    const char* chave;
    // How the technician reads it: the window's label and the checks' name.
    const char* nome;
    GrupoFicha grupo;
    TipoCampo tipo = TipoCampo::texto;
    // The window's label when shorter than `nome` ("Endereço"); null: `nome`.
    const char* rotulo = nullptr;
    // Null: one of the 32 keys of "tk_vars", which never change. Otherwise
    // the top-level object of the calibration file that keeps it, written
    // only when one of its fields has text, so older files keep their bytes.
    const char* objeto = nullptr;
    // Set to today at start and on New, so not counted as the user's data.
    bool hoje_no_inicio = false;
};

// Every field of the calibration record, in record order: the 32 of
// "tk_vars" first, then the fields kept in objects of their own.
inline constexpr CampoFicha campos_ficha[] = {
    {chave_ficha::mem_selecionada, nullptr, GrupoFicha::nenhum},
    {chave_ficha::n_certificado, "N° Certificado", GrupoFicha::certificado},
    {chave_ficha::resp_tecnico, "Resp. Técnico", GrupoFicha::certificado},
    {chave_ficha::logo, nullptr, GrupoFicha::nenhum},
    {chave_ficha::data_calibracao, "Data de Calibração", GrupoFicha::certificado, TipoCampo::data, nullptr,
     nullptr, true},
    {chave_ficha::data_emissao, "Data de Emissão", GrupoFicha::certificado, TipoCampo::data, nullptr, nullptr,
     true},
    {chave_ficha::tipo_instrumento, nullptr, GrupoFicha::nenhum},
    {chave_ficha::fabricante, "Fabricante", GrupoFicha::instrumento},
    {chave_ficha::modelo, "Modelo", GrupoFicha::instrumento},
    {chave_ficha::n_serie, "N° de Série", GrupoFicha::instrumento},
    {chave_ficha::unidade_inst, nullptr, GrupoFicha::nenhum},
    {chave_ficha::n_identificacao, "N° de Identificação", GrupoFicha::instrumento},
    {chave_ficha::faixa_indicacao, "Faixa de Indicação", GrupoFicha::instrumento},
    {chave_ficha::resolucao, "Resolução", GrupoFicha::instrumento},
    {chave_ficha::n_serie_ger, "N° Série do Gerador", GrupoFicha::dados_obtidos},
    {chave_ficha::certificado_gerador, "Certificado do Gerador", GrupoFicha::dados_obtidos},
    {chave_ficha::validade_certificado, "Validade do Certificado do Gerador", GrupoFicha::dados_obtidos,
     TipoCampo::data},
    {chave_ficha::tag_procedimento, "Tag do Procedimento", GrupoFicha::dados_obtidos},
    {chave_ficha::tipo_inst_calibrado, "Tipo do Instrumento Calibrado", GrupoFicha::dados_obtidos},
    {chave_ficha::unidade, "Unidade", GrupoFicha::dados_obtidos},
    {chave_ficha::ponto_decimal, nullptr, GrupoFicha::nenhum},
    {chave_ficha::modelo_gerador, "Modelo do Gerador", GrupoFicha::nenhum},
    {chave_ficha::contato_pressostato, nullptr, GrupoFicha::nenhum},
    {chave_ficha::pressao_low, "Pressão Low", GrupoFicha::dados_obtidos},
    {chave_ficha::pressao_high, "Pressão High", GrupoFicha::dados_obtidos},
    {chave_ficha::memoria, "Memória", GrupoFicha::nenhum},
    {chave_ficha::ma4, "4 mA", GrupoFicha::dados_obtidos},
    {chave_ficha::ma20, "20 mA", GrupoFicha::dados_obtidos},
    {chave_ficha::nome_cliente, "Nome do Cliente", GrupoFicha::cliente},
    {chave_ficha::endereco_cliente, "Endereço do Cliente", GrupoFicha::cliente, TipoCampo::texto, "Endereço"},
    {chave_ficha::solicitante, "Solicitante", GrupoFicha::cliente},
    {chave_ficha::endereco_solicitante, "Endereço do Solicitante", GrupoFicha::cliente, TipoCampo::texto,
     "Endereço"},
};

inline constexpr int numero_campos_ficha = static_cast<int>(std::size(campos_ficha));

} // namespace qpc
