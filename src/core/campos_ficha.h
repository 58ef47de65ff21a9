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

// The items ISO/IEC 17025 asks a certificate to state, kept per calibration
// in the calibration file's object "itens_iso17025".
inline constexpr char itens_iso17025[] = "itens_iso17025";
inline constexpr char telefone_cliente[] = "telefone_cliente";
inline constexpr char email_cliente[] = "email_cliente";
inline constexpr char local_calibracao[] = "local_calibracao"; // one of locais_calibracao
inline constexpr char endereco_local[] = "endereco_local";     // when at the client's site
inline constexpr char data_recebimento[] = "data_recebimento";
inline constexpr char condicao_recebimento[] = "condicao_recebimento";
inline constexpr char temperatura_ambiente[] = "temperatura_ambiente"; // as measured, with its unit
inline constexpr char umidade_relativa[] = "umidade_relativa";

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
enum class GrupoFicha { nenhum, certificado, dados_obtidos, cliente, instrumento, condicoes };
// The groups in the order the window shows them (the checks name fields in
// it); fields without one last.
inline constexpr GrupoFicha ordem_grupos_ficha[] = {GrupoFicha::certificado, GrupoFicha::dados_obtidos,
                                                    GrupoFicha::cliente,     GrupoFicha::instrumento,
                                                    GrupoFicha::condicoes,   GrupoFicha::nenhum};
// `escolha`: one of a fixed list of texts (or none), as locais_calibracao.
enum class TipoCampo { texto, data, escolha };

// Where the calibration was done: the calibrator is portable.
inline constexpr const char* locais_calibracao[] = {"Laboratório", "Instalações do cliente"};
// The one of locais_calibracao that takes the site's address.
inline constexpr const char* local_no_cliente = locais_calibracao[1];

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

    {chave_ficha::telefone_cliente, "Telefone do Cliente", GrupoFicha::cliente, TipoCampo::texto, "Telefone",
     chave_ficha::itens_iso17025},
    {chave_ficha::email_cliente, "E-mail do Cliente", GrupoFicha::cliente, TipoCampo::texto, "E-mail",
     chave_ficha::itens_iso17025},
    {chave_ficha::local_calibracao, "Local da Calibração", GrupoFicha::condicoes, TipoCampo::escolha, nullptr,
     chave_ficha::itens_iso17025},
    {chave_ficha::endereco_local, "Endereço do Local", GrupoFicha::condicoes, TipoCampo::texto, nullptr,
     chave_ficha::itens_iso17025},
    {chave_ficha::data_recebimento, "Data de Recebimento", GrupoFicha::condicoes, TipoCampo::data, nullptr,
     chave_ficha::itens_iso17025},
    {chave_ficha::condicao_recebimento, "Condição no Recebimento", GrupoFicha::condicoes, TipoCampo::texto,
     nullptr, chave_ficha::itens_iso17025},
    {chave_ficha::temperatura_ambiente, "Temperatura Ambiente", GrupoFicha::condicoes, TipoCampo::texto,
     nullptr, chave_ficha::itens_iso17025},
    {chave_ficha::umidade_relativa, "Umidade Relativa", GrupoFicha::condicoes, TipoCampo::texto, nullptr,
     chave_ficha::itens_iso17025},
};

inline constexpr int numero_campos_ficha = static_cast<int>(std::size(campos_ficha));

} // namespace qpc
