#pragma once

// The on/off members of config.json, as the file spells them. They sit
// below the certificate because the results columns name the flag that
// prints each one.

namespace qpc::flag_relatorio {

inline constexpr char chk_pasta[] = "chk_pasta"; // ask where to save each certificate
inline constexpr char chk_inctz[] = "chk_inctz"; // the uncertainty column
inline constexpr char chk_cli[] = "chk_cli";
inline constexpr char chk_solicitante[] = "chk_solicitante";
inline constexpr char chk_tag[] = "chk_tag";
inline constexpr char chk_tipo[] = "chk_tipo";
inline constexpr char chk_unidade[] = "chk_unidade";
inline constexpr char chk_low[] = "chk_low";
inline constexpr char chk_high[] = "chk_high";
inline constexpr char chk_fab[] = "chk_fab";
inline constexpr char chk_mod[] = "chk_mod";
inline constexpr char chk_num_ser[] = "chk_num_ser";
inline constexpr char chk_num_ident[] = "chk_num_ident";
inline constexpr char chk_faixa_ind[] = "chk_faixa_ind";
inline constexpr char chk_res[] = "chk_res";
inline constexpr char chk_proc[] = "chk_proc";
inline constexpr char chk_resul_1[] = "chk_resul_1";
inline constexpr char chk_resul_2[] = "chk_resul_2";
inline constexpr char chk_notas[] = "chk_notas";
inline constexpr char chk_pad[] = "chk_pad";
inline constexpr char chk_inctz_txt[] = "chk_inctz_txt";
inline constexpr char chk_4ma[] = "chk_4ma";
inline constexpr char chk_20ma[] = "chk_20ma";
// The uncertainty budget of the largest reading, after the results.
inline constexpr char chk_orcamento[] = "chk_orcamento";
// Added later; absent from a file, they are off, as before them.
inline constexpr char chk_conformidade_pc[] = "chk_conformidade_pc"; // p_c in the Conformidade column
inline constexpr char chk_conformidade_grafico[] = "chk_conformidade_grafico"; // the error chart
// The items of ISO/IEC 17025, each behind its own flag.
inline constexpr char chk_local[] = "chk_local"; // with the site's address
inline constexpr char chk_recebimento[] = "chk_recebimento";
inline constexpr char chk_condicao[] = "chk_condicao";
inline constexpr char chk_telefone[] = "chk_telefone";
inline constexpr char chk_email[] = "chk_email";
inline constexpr char chk_temperatura[] = "chk_temperatura";
inline constexpr char chk_umidade[] = "chk_umidade";

} // namespace qpc::flag_relatorio

namespace qpc {

struct FlagRelatorio {
    const char* chave;
    // The check box of the settings dialog; null for a flag the dialog
    // shows elsewhere.
    const char* rotulo;
    // In the dialog's group "Itens da ISO/IEC 17025" rather than the
    // certificate grid.
    bool iso17025 = false;
};

// Every flag in file order (all default to off).
inline constexpr FlagRelatorio flags_relatorio[] = {
    {flag_relatorio::chk_pasta, nullptr},
    {flag_relatorio::chk_inctz, "Incerteza Tabela"},
    {flag_relatorio::chk_cli, "Cliente"},
    {flag_relatorio::chk_solicitante, "Solicitante"},
    {flag_relatorio::chk_tag, "Tag do Procedimento"},
    {flag_relatorio::chk_tipo, "Tipo do Instrumento Calibrado"},
    {flag_relatorio::chk_unidade, "Unidade"},
    {flag_relatorio::chk_low, "Pressão Low"},
    {flag_relatorio::chk_high, "Pressão High"},
    {flag_relatorio::chk_fab, "Fabricante"},
    {flag_relatorio::chk_mod, "Modelo"},
    {flag_relatorio::chk_num_ser, "N\u00b0 de Série"},
    {flag_relatorio::chk_num_ident, "N\u00b0 de Identificação"},
    {flag_relatorio::chk_faixa_ind, "Faixa de Indicação"},
    {flag_relatorio::chk_res, "Resolução"},
    {flag_relatorio::chk_proc, "Procedimento da Calibração"},
    {flag_relatorio::chk_resul_1, "Resultados da Calibração 1"},
    {flag_relatorio::chk_resul_2, "Resultados da Calibração 2"},
    {flag_relatorio::chk_notas, "Notas"},
    {flag_relatorio::chk_pad, "Padrões Utilizados"},
    {flag_relatorio::chk_inctz_txt, "Texto sobre incerteza"},
    {flag_relatorio::chk_4ma, "4 mA"},
    {flag_relatorio::chk_20ma, "20 mA"},
    {flag_relatorio::chk_orcamento, "Orçamento de incerteza"},
    {flag_relatorio::chk_conformidade_pc, "Probabilidade de conformidade"},
    {flag_relatorio::chk_conformidade_grafico, "Gráfico de conformidade"},
    {flag_relatorio::chk_local, "Local da Calibração", true},
    {flag_relatorio::chk_recebimento, "Data de Recebimento", true},
    {flag_relatorio::chk_condicao, "Condição no Recebimento", true},
    {flag_relatorio::chk_telefone, "Telefone do Cliente", true},
    {flag_relatorio::chk_email, "E-mail do Cliente", true},
    {flag_relatorio::chk_temperatura, "Temperatura Ambiente", true},
    {flag_relatorio::chk_umidade, "Umidade Relativa", true},
};

} // namespace qpc
