/*
 * Tests the checks that list, in Portuguese, what is wrong with a calibration certificate before
 * it is issued. Most cases start from a fresh Certificado that draws no warning, change its form,
 * result table or settings through a lambda, and run the whole verification again through
 * avisos(). Faults must then give exactly one warning with the expected words, while harmless
 * changes must leave the list empty. The remaining tests call the helpers directly: the resolution
 * comparison, the naming of rows, the search for characters outside Windows-1252, the settings
 * texts and the repeated unit.
 */
#include "certificate/conf_relatorio.h"
#include "certificate/pdf/winansi.h"
#include "certificate/verificacao_conteudo.h"
#include "certificate/verificacao_emissao.h"
#include "certificate/verificacao_unidade.h"
#include "core/ficha_calibracao.h"
#include "core/linhas_resultado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace qpc;
using ::testing::HasSubstr;

namespace {

// A certificate nothing is wrong with, printing every section; each case
// below spoils one thing.
struct Certificado {
    // Starts without unidade, resolucao, n_identificacao and endereco_local, and their absence
    // alone draws no warning. A case that is about one of them has to set it.
    FichaCalibracao ficha;
    // Erro is Mensurando minus Padrão in all three rows: 1.003 - 1.000 = 0.003, 7 - 10 = -3 and
    // 2.006 - 2.000 = 0.006. The middle row holds whole numbers with an uncertainty of 1, so it
    // also shows how a check treats a row on another scale. Cases address these rows by index 0 to
    // 2, while the warnings count them from 1.
    DadosTabela tabela{{ler_linha({"1.000", "1.003", "0.003", "0.010"}), ler_linha({"10", "7", "-3", "1"}),
                        ler_linha({"2.000", "2.006", "0.006", "0.010"})}};
    ConfiguracoesCertificado configuracoes = configuracoes_padrao();

    Certificado()
    {
        ficha.definir("n_certificado", "0427/2026");
        // The four dates only work together: received on 04/03, calibrated on 05/03, issued on
        // 06/03, and the generator's certificate valid until 05/03. Validity ending on the
        // calibration day itself still counts as valid. Moving one date can break its order with
        // another, so a new case must keep the rest consistent or it will get two warnings.
        ficha.definir("data_calibracao", "05/03/2026");
        ficha.definir("data_emissao", "06/03/2026");
        ficha.definir("validate_certificado", "05/03/2026");
        ficha.definir("faixa_indicacao", "0 a 10 µm");
        ficha.definir("nome_cliente", "Usina Exemplo");
        ficha.definir("n_serie", "A12.345");
        ficha.definir("telefone_cliente", "(19) 3000-0000");
        ficha.definir("email_cliente", "compras@usina.com.br");
        ficha.definir("local_calibracao", "Laboratório");
        ficha.definir("data_recebimento", "04/03/2026");
        ficha.definir("condicao_recebimento", "Sem danos aparentes");
        ficha.definir("temperatura_ambiente", "23,1 ± 0,5 °C");
        ficha.definir("umidade_relativa", "55 ± 5 %");
        // Turns on every setting of type flag, whatever its default, so that no section escapes
        // the checks. A case hides a section by writing 0 under the same key afterwards.
        for (const ChaveConfiguracao& k : chaves_variaveis())
            if (k.tipo == TipoConfiguracao::flag)
                configuracoes.valores[k.chave.toStdString()] = 1;
    }
    // Runs the complete verification rather than a single check, so a test sees side effects of
    // its change on the other checks too. The expected Erro is worked out by erro_esperado, which
    // is handed in.
    QStringList avisos() const { return verificar_emissao(ficha, tabela, configuracoes, &erro_esperado); }
};

} // namespace

// The other tests depend on this one: if the untouched certificate drew a warning, the counts of
// one and zero expected below would all be off.
TEST(VerificacaoEmissao, NothingWrongGivesNoWarning)
{
    EXPECT_EQ(Certificado().avisos(), QStringList());
}

// Each entry breaks the certificate in one way and must produce one warning, no more. A change
// that would trip a second check therefore has to neutralise it in the same lambda.
TEST(VerificacaoEmissao, EachFaultIsListedInWords)
{
    struct Caso {
        const char* nome;
        std::function<void(Certificado&)> estragar;
        // Only a part of the warning has to match, so an entry may give just the start or the
        // middle of a long sentence.
        const char* aviso;
    };
    const Caso casos[] = {
        {"número vazio", [](Certificado& c) { c.ficha.definir("n_certificado", " "); },
         "N° Certificado está vazio."},
        {"data sem forma", [](Certificado& c) { c.ficha.definir("data_calibracao", "X"); },
         "Data de Calibração \"X\" não é uma data válida (dd/mm/aaaa)."},
        {"data que não existe", [](Certificado& c) { c.ficha.definir("data_emissao", "31/02/2026"); },
         "Data de Emissão \"31/02/2026\" não é uma data válida (dd/mm/aaaa)."},
        {"data sem zeros", [](Certificado& c) { c.ficha.definir("data_emissao", "6/3/2026"); },
         "Data de Emissão \"6/3/2026\" não é uma data válida"},
        {"data com hífens", [](Certificado& c) { c.ficha.definir("data_emissao", "06-03-2026"); },
         "Data de Emissão \"06-03-2026\" não é uma data válida"},
        {"data com o ano em dois algarismos",
         [](Certificado& c) { c.ficha.definir("data_emissao", "06/03/26"); },
         "Data de Emissão \"06/03/26\" não é uma data válida"},
        {"data com algo depois do ano",
         [](Certificado& c) { c.ficha.definir("data_emissao", "06/03/20261"); },
         "Data de Emissão \"06/03/20261\" não é uma data válida"},
        {"validade vazia", [](Certificado& c) { c.ficha.definir("validate_certificado", ""); },
         "Validade do Certificado do Gerador está vazia."},
        {"emissão antes da calibração", [](Certificado& c) { c.ficha.definir("data_emissao", "04/03/2026"); },
         "Data de Emissão (04/03/2026) é anterior à Data de Calibração (05/03/2026)."},
        {"gerador vencido", [](Certificado& c) { c.ficha.definir("validate_certificado", "04/03/2026"); },
         "O certificado do gerador venceu em 04/03/2026, antes da Data de Calibração (05/03/2026)."},
        {"tabela vazia", [](Certificado& c) { c.tabela.linhas.clear(); },
         "A tabela de resultados não tem linhas."},
        {"erro decimal que não confere",
         [](Certificado& c) {
             // 2.004 - 2.001 = 0.003, but the row says 0.001. The warning quotes the three cells
             // as typed and offers the computed value with the same three decimals.
             c.tabela.linhas[0] = ler_linha({"2.001", "2.004", "0.001", "0.010"});
         },
         "Linha 1: Erro \"0.001\" não confere com Padrão \"2.001\" e Mensurando \"2.004\" (seria "
         "\"0.003\")."},
        {"erro inteiro que não confere",
         [](Certificado& c) {
             // 7 - 10 = -3, so a typed 3 has the right size and the wrong sign, and must still be
             // refused.
             c.tabela.linhas[1] = ler_linha({"10", "7", "3", "1"});
         },
         "Linha 2: Erro \"3\" não confere"},
        {"erro numa linha de três células",
         [](Certificado& c) {
             // A file from elsewhere may hold rows without the fourth cell.
             c.configuracoes.valores["chk_inctz"] = 0;
             // The column of uncertainty is switched off first because a missing fourth cell
             // counts as an empty uncertainty. With it on, this row would give two warnings. The
             // wrong sign of Erro must be found even though the row is short.
             c.tabela.linhas[1] = ler_linha({"10", "7", "3"});
         },
         "Linha 2: Erro \"3\" não confere"},
        {"erro vazio",
         [](Certificado& c) {
             // An empty Erro beside two readable numbers is a mismatch. It is ignored only when a
             // reading is not a number, as in the rows of "OFF" and "abc" further down.
             c.tabela.linhas[1] = ler_linha({"10", "7", "", "1"});
         },
         "Linha 2: Erro \"\" não confere"},
        {"cliente sem nome", [](Certificado& c) { c.ficha.definir("nome_cliente", " "); },
         "Nome do Cliente está vazio, e o certificado imprime o cliente: preencha-o em Dados do Cliente"},
        {"instrumento sem identificação", [](Certificado& c) { c.ficha.definir("n_serie", ""); },
         "N° de Série e N° de Identificação estão vazios: o certificado não identifica o instrumento "
         "calibrado. Preencha um deles em Instrumento."},
        {"vírgula decimal com erro velho",
         [](Certificado& c) {
             // The decimal comma is read as a decimal point: 2.006 - 2.000 = 0.006, not 0.004. The
             // warning keeps "2,006" as typed but writes the computed value with a point.
             c.tabela.linhas[2] = ler_linha({"2.000", "2,006", "0.004", "0.010"});
         },
         "Linha 3: Erro \"0.004\" não confere com Padrão \"2.000\" e Mensurando \"2,006\" (seria "
         "\"0.006\"). Digite de novo Padrão ou Mensurando na tabela para recalcular o Erro."},
        {"vírgula decimal no padrão",
         [](Certificado& c) {
             // The same holds for a comma in Padrão: 1.003 - 0.998 = 0.005.
             c.tabela.linhas[0] = ler_linha({"0,998", "1.003", "0.003", "0.010"});
         },
         "Linha 1: Erro \"0.003\" não confere com Padrão \"0,998\" e Mensurando \"1.003\" (seria "
         "\"0.005\")"},
        {"erro OFF",
         [](Certificado& c) {
             // Appended after the three good rows, hence "linha 4". Its readings are not numbers,
             // so there is nothing to compare, and its uncertainty is filled in, which leaves the
             // OFF warning alone.
             c.tabela.linhas.push_back(ler_linha({"OFF", "OFF", "OFF", "0.010"}));
         },
         "Erro \"OFF\" na linha 4 sai impresso no certificado: o ponto não tem leitura. Apague a linha ou "
         "digite Padrão e Mensurando."},
        {"erro OFF de leitura decimal no inteiro",
         [](Certificado& c) {
             // Here both readings are numbers, yet the row gives the OFF warning and no mismatch
             // as well. The lower-case "off" is recognised and reported as "OFF".
             c.tabela.linhas[1] = ler_linha({"1000", "1003.5", "off", "1"});
         },
         "Erro \"OFF\" na linha 2"},
        {"incerteza vazia",
         [](Certificado& c) {
             // A blank and an empty text both count as no uncertainty. Rows with the same fault
             // share one warning, so indices 0 and 2 come out as "linhas 1 e 3".
             c.tabela.linhas[0][3] = ler_celula(" ");
             c.tabela.linhas[2][3] = ler_celula("");
         },
         "Incerteza vazia nas linhas 1 e 3, e a coluna de incerteza sai no certificado: preencha a "
         "incerteza de cada ponto (ou desligue \"Incerteza Tabela\" nas Configurações de Relatório)."},
        {"incerteza abaixo da resolução",
         [](Certificado& c) {
             // The limit is 2 × 0.1/√12 ≈ 0.058. Rows 1 and 3 have 0.010 and fall below it, while
             // row 2 has 1 and is not named. No k is passed by avisos(), so the 2 in the message
             // is the default.
             c.ficha.definir("resolucao", "0,1");
             c.ficha.definir("unidade", "bar");
         },
         "Incerteza menor que a contribuição da resolução do instrumento nas linhas 1 e 3 (k × r/√12 = 2 × "
         "0.1/√12 ≈ 0.058 bar): a incerteza expandida deve incluir a resolução (ILAC P14). Corrija a "
         "incerteza desses pontos ou a Resolução."},
        {"telefone vazio", [](Certificado& c) { c.ficha.definir("telefone_cliente", " "); },
         "O campo \"Telefone do Cliente\" está vazio, e o certificado o imprime: preencha-o em Dados do "
         "Cliente (ou desligue \"Telefone do Cliente\" em Itens da ISO/IEC 17025, nas Configurações de "
         "Relatório)."},
        {"temperatura vazia", [](Certificado& c) { c.ficha.definir("temperatura_ambiente", ""); },
         "O campo \"Temperatura Ambiente\" está vazio, e o certificado o imprime: preencha-o em Condições da "
         "Calibração (ou desligue \"Temperatura Ambiente\""},
        {"local sem escolha", [](Certificado& c) { c.ficha.definir("local_calibracao", ""); },
         "O campo \"Local da Calibração\" está vazio"},
        {"no cliente sem endereço",
         [](Certificado& c) { c.ficha.definir("local_calibracao", "Instalações do cliente"); },
         "O campo \"Endereço do Local\" está vazio, e a calibração foi feita nas instalações do cliente: "
         "preencha-o em Condições da Calibração com o endereço onde ela foi feita."},
        {"caractere do endereço do local",
         [](Certificado& c) {
             // This choice makes the address required, as the case above shows. Filling it in
             // removes the warning about the empty field and leaves only the character.
             c.ficha.definir("local_calibracao", "Instalações do cliente");
             c.ficha.definir("endereco_local", "Rua Ω");
         },
         "Endereço do Local tem \"Ω\""},
        {"recebimento sem forma", [](Certificado& c) { c.ficha.definir("data_recebimento", "4/3/2026"); },
         "Data de Recebimento \"4/3/2026\" não é uma data válida (dd/mm/aaaa)."},
        {"recebido depois de calibrado",
         [](Certificado& c) { c.ficha.definir("data_recebimento", "06/03/2026"); },
         "Data de Recebimento (06/03/2026) é posterior à Data de Calibração (05/03/2026): o item só pode ser "
         "calibrado depois de recebido. Corrija uma das datas."},
        {"incerteza que falta numa linha curta",
         [](Certificado& c) {
             // Erro is right at -3, so the only fault is the absent fourth cell, treated like an
             // empty one.
             c.tabela.linhas[1] = ler_linha({"10", "7", "-3"});
         },
         "Incerteza vazia na linha 2"},
        {"unidade já escrita na faixa",
         [](Certificado& c) {
             c.ficha.definir("unidade", "bar");
             c.ficha.definir("faixa_indicacao", "0 a 10 bar");
         },
         "Faixa de Indicação \"0 a 10 bar\" já termina com a unidade \"bar\", que o certificado acrescenta "
         "(sairia \"0 a 10 bar bar\"): escreva o valor sem a unidade."},
        {"unidade já escrita na resolução",
         [](Certificado& c) {
             // The unit inside the value does not disturb the uncertainty check: 2 × 0.001/√12 ≈
             // 0.0006 stays below 0.010. The warning quotes the value as typed with a point, but
             // shows the printed form with a comma.
             c.ficha.definir("unidade", "bar");
             c.ficha.definir("resolucao", "0.001 bar");
         },
         "Resolução \"0.001 bar\" já termina com a unidade \"bar\", que o certificado acrescenta (sairia "
         "\"0,001 bar bar\")"},
        {"caractere de campo", [](Certificado& c) { c.ficha.definir("faixa_indicacao", "≤ 10 Ω → ≤"); },
         "Faixa de Indicação tem \"≤\", \"Ω\", \"→\", que sai como \"?\" no certificado"},
        {"caractere do cliente sem o solicitante",
         [](Certificado& c) {
             // The client's name is still checked with this flag off, because the client section
             // governed by chk_cli remains on.
             c.configuracoes.valores["chk_solicitante"] = 0;
             c.ficha.definir("nome_cliente", "Usina Ω");
         },
         "Nome do Cliente tem \"Ω\""},
        {"caractere de célula", [](Certificado& c) { c.tabela.linhas[0][3] = ler_celula("±0.01 ≈"); },
         "Linha 1, Incerteza tem \"≈\""},
        {"caractere das configurações",
         [](Certificado& c) { c.configuracoes.valores["nome_emissor"] = "Lab → Ω"; },
         "Configurações de Relatório (nome_emissor) tem \"→\", \"Ω\""},
    };
    for (const Caso& caso : casos) {
        // A new certificate for each case keeps one change from leaking into the next.
        Certificado c;
        caso.estragar(c);
        const QStringList avisos = c.avisos();
        // Has to be an assertion that stops the test, since the next line reads avisos[0]. The
        // message lists all warnings found, which shows what second check a case has tripped.
        ASSERT_EQ(avisos.size(), 1) << caso.nome << ": " << avisos.join(" | ").toStdString();
        EXPECT_THAT(avisos[0].toStdString(), HasSubstr(caso.aviso)) << caso.nome;
    }
}

TEST(VerificacaoEmissao, RowsWhoseReadingsAreNotNumbersHaveNothingToCompare)
{
    Certificado c;
    // Each row has a Padrão that is not a number, so its Erro is not judged, be it empty, a word
    // or a figure. "1.000,5" mixes both separators and is not read as a number. None of the errors
    // is "OFF", which would be reported by itself.
    c.tabela.linhas = {ler_linha({"OFF", "1.000", "", "0.1"}), ler_linha({"abc", "2", "qualquer", "0.1"}),
                       ler_linha({"1.000,5", "1.003", "0.003", "0.1"})};
    EXPECT_EQ(c.avisos(), QStringList());
}

// The counterpart of the fault list: these changes look like faults but must stay silent, either
// because the certificate does not print the value or because the value is right.
TEST(VerificacaoEmissao, WhatTheCertificateDoesNotPrintOrStatesRightIsNotListed)
{
    struct Caso {
        const char* nome;
        std::function<void(Certificado&)> mudar;
    };
    const Caso casos[] = {
        {"cliente desligado",
         [](Certificado& c) {
             c.configuracoes.valores["chk_cli"] = 0;
             c.ficha.definir("nome_cliente", "");
         }},
        {"só o N° de Identificação",
         [](Certificado& c) {
             // One of the two identifiers is enough; the warning comes only when both are empty.
             c.ficha.definir("n_serie", "");
             c.ficha.definir("n_identificacao", "PI-017");
         }},
        {"coluna de incerteza desligada",
         [](Certificado& c) {
             c.configuracoes.valores["chk_inctz"] = 0;
             for (Linha& l : c.tabela.linhas)
                 l[3] = ler_celula("");
         }},
        {"itens da ISO/IEC 17025 desligados",
         [](Certificado& c) {
             // The fields are emptied and their flags turned off together, since an empty field
             // whose flag is still on gives a warning.
             for (const char* chave :
                  {"telefone_cliente", "email_cliente", "local_calibracao", "data_recebimento",
                   "condicao_recebimento", "temperatura_ambiente", "umidade_relativa"})
                 c.ficha.definir(chave, "");
             for (const char* flag : {"chk_telefone", "chk_email", "chk_local", "chk_recebimento",
                                      "chk_condicao", "chk_temperatura", "chk_umidade"})
                 c.configuracoes.valores[flag] = 0;
             // The address would be reported for "Ω" if it were printed, but it goes with the
             // place of calibration, which is off and empty here.
             c.ficha.definir("endereco_local", "Rua Ω");
         }},
        {"recebido no dia da calibração",
         [](Certificado& c) { c.ficha.definir("data_recebimento", "05/03/2026"); }},
        {"incerteza que cobre a resolução",
         [](Certificado& c) {
             // 2 × 0.001/√12 ≈ 0.0006, below the smallest uncertainty in the table, 0.010.
             c.ficha.definir("resolucao", "0.001");
             c.ficha.definir("unidade", "bar");
         }},
        {"outra unidade no fim de um campo com unidade",
         [](Certificado& c) {
             // "mbar" ends in the letters of "bar" but is another unit, so the ending must be
             // compared as a whole word.
             c.ficha.definir("unidade", "bar");
             c.ficha.definir("pressao_high", "10 mbar");
         }},
        {"unidade repetida num campo que não sai",
         [](Certificado& c) {
             c.configuracoes.valores["chk_low"] = 0;
             c.ficha.definir("unidade", "bar");
             c.ficha.definir("pressao_low", "0 bar");
         }},
        {"unidade num campo que o certificado não completa",
         [](Certificado& c) {
             // The certificate does not append the unit to this field, so a unit at its end is not
             // repeated in print.
             c.ficha.definir("unidade", "bar");
             c.ficha.definir("modelo", "Manômetro 10 bar");
         }},
        {"resolução em outra unidade",
         [](Certificado& c) {
             // Read as 0.1 bar this would give a limit of about 0.058 and a warning for rows 1 and
             // 3. A resolution in a different unit cannot be compared with the table, so it is
             // passed over.
             c.ficha.definir("resolucao", "0.1 psi");
             c.ficha.definir("unidade", "bar");
         }},
        {"resolução ilegível", [](Certificado& c) { c.ficha.definir("resolucao", "um décimo"); }},
        {"incerteza desligada com resolução grande",
         [](Certificado& c) {
             c.configuracoes.valores["chk_inctz"] = 0;
             c.ficha.definir("resolucao", "5");
         }},
        {"vírgula decimal com o erro certo",
         [](Certificado& c) {
             c.tabela.linhas[2] = ler_linha({"2.000", "2,006", "0.006", "0.010"});
         }},
    };
    for (const Caso& caso : casos) {
        Certificado c;
        caso.mudar(c);
        EXPECT_EQ(c.avisos(), QStringList()) << caso.nome;
    }
}

// An uncertainty is accepted from k × r/√12 upwards. This test calls verificar_resultados directly
// because it needs to choose k, and because the check for a repeated unit would otherwise add a
// warning for "0.01 bar".
TEST(VerificacaoEmissao, TheResolutionTermIsTheLeastExpandedUncertainty)
{
    struct Caso {
        const char* incerteza;
        const char* resolucao;
        double k;
        bool avisa;
    };
    // 2 × 0.1/√12 = 0.0577...; 2.5 × 0.1/√12 = 0.0722...
    const Caso casos[] = {
        {"0.058", "0.1", 2, false},
        {"0.057", "0.1", 2, true},
        {"0,057", "0,1", 2, true},
        {"0.06", "0.1", 2.5, true},
        {"0.073", "0.1", 2.5, false},
        {"0.0057", "0.01 bar", 2, true},
        {"0.006", "0.01 bar", 2, false},
        // Not a number: nothing to compare (an empty one has its own line).
        {"±0.02", "0.1", 2, false},
    };
    for (const Caso& c : casos) {
        Certificado cert;
        cert.ficha.definir("unidade", "bar");
        cert.ficha.definir("resolucao", c.resolucao);
        // The single row has a correct Erro, so the resolution is the only thing that can be
        // reported.
        const DadosTabela tabela{{ler_linha({"1.000", "1.003", "0.003", c.incerteza})}};
        const QStringList avisos = verificar_resultados(tabela, cert.ficha, cert.configuracoes, c.k);
        EXPECT_EQ(avisos.size(), c.avisa ? 1 : 0) << c.incerteza << " / " << c.resolucao << " k " << c.k;
        // The count above does not stop the test when it fails, so the list is checked for being
        // empty before its first entry is read.
        if (c.avisa && !avisos.isEmpty()) {
            EXPECT_THAT(avisos[0].toStdString(), HasSubstr("na linha 1 (k × r/√12 = "));
        }
    }
}

TEST(VerificacaoEmissao, RowsAreNamedInRuns)
{
    // The indices count from 0 and the text from 1. Three or more neighbours shrink to a range, so
    // 4, 5, 6 become "5 a 7", while a pair such as 9, 10 stays "10 e 11". A single row takes the
    // singular "na linha".
    const std::pair<std::vector<size_t>, const char*> casos[] = {
        {{2}, "na linha 3"},
        {{0, 1}, "nas linhas 1 e 2"},
        {{0, 1, 2, 3, 4, 5}, "nas linhas 1 a 6"},
        {{0, 2, 4, 5, 6, 9, 10}, "nas linhas 1, 3, 5 a 7, 10 e 11"},
    };
    for (const auto& [linhas, texto] : casos)
        EXPECT_EQ(nas_linhas(linhas), QString::fromUtf8(texto));
}

TEST(VerificacaoEmissao, AnErrorWithOtherDecimalsIsTheSameNumber)
{
    Certificado c;
    // Compared by value, not as text: 0.5 equals 0.50, 0.0030 equals 0.003 and -3.0 equals -3.
    c.tabela.linhas = {ler_linha({"1.00", "1.50", "0.5", "0.1"}),
                       ler_linha({"1.000", "1.003", "0.0030", "0.1"}), ler_linha({"10", "7", "-3.0", "1"})};
    EXPECT_EQ(c.avisos(), QStringList());
    // Whole numbers too long for a double still differ by their last digit.
    c.tabela.linhas = {ler_linha({"0", "12345678901234567891", "12345678901234567890", "1"})};
    // The expected Erro ends in 891 and the typed one in 890. As doubles both would round to the
    // same value and the list would be empty, so the comparison must keep all digits.
    EXPECT_EQ(c.avisos().size(), 1);
}

// Each entry is checked twice on the same certificate: one warning while the flag is on, none once
// it is off. The first half proves that the text really is at fault, so the silence afterwards is
// due to the flag.
TEST(VerificacaoEmissao, WhatTheSettingsHideIsNotCheckedForCharacters)
{
    struct Caso {
        const char* flag;
        std::function<void(Certificado&)> escrever;
    };
    const Caso casos[] = {
        {"chk_faixa_ind", [](Certificado& c) { c.ficha.definir("faixa_indicacao", "≤ 10"); }},
        {"chk_cli", [](Certificado& c) { c.ficha.definir("endereco_cliente", "Rua Ω"); }},
        {"chk_pad", [](Certificado& c) { c.ficha.definir("memoria", "→ 3"); }},
        {"chk_inctz", [](Certificado& c) { c.tabela.linhas[0][3] = ler_celula("±0.01 ≈"); }},
    };
    for (const Caso& caso : casos) {
        Certificado c;
        caso.escrever(c);
        EXPECT_EQ(c.avisos().size(), 1) << caso.flag;
        c.configuracoes.valores[caso.flag] = 0;
        EXPECT_EQ(c.avisos(), QStringList()) << caso.flag;
    }
}

TEST(VerificacaoEmissao, SeveralFaultsMakeOneListInFormOrder)
{
    Certificado c;
    c.ficha.definir("n_certificado", "");
    c.tabela.linhas.clear();
    const QString texto = texto_verificacao(c.avisos());
    // The warnings follow the form, with the number before the table, each behind its own bullet.
    // No line break follows the last one.
    EXPECT_EQ(texto, "Confira antes de emitir o certificado:\n\n• N° Certificado está vazio.\n"
                     "• A tabela de resultados não tem linhas.");
}

TEST(VerificacaoEmissao, CharactersOutsideWindows1252AreNamedOnce)
{
    // Characters are listed in order of first appearance, and the second "≤" is not repeated. The
    // Greek mu passes along with the micro sign, and a question mark typed by the user is not
    // taken for a lost character.
    EXPECT_EQ(pdf::fora_de_winansi("≤ 5 Ω, 3 → 4 ≤ μ µ ° ± € ? “”"), (QStringList{"≤", "Ω", "→"}));
    // This character takes two UTF-16 units in a QString and must come back whole, as one entry.
    EXPECT_EQ(pdf::fora_de_winansi("😀"), QStringList{"😀"});
}

TEST(VerificacaoEmissao, SettingsTextsAreCheckedButNotTheFolder)
{
    ConfiguracoesCertificado cf = configuracoes_padrao();
    // The output folder is not part of the printed certificate, so its characters do not matter.
    cf.valores["pasta"] = "C:/Certificados Ω";
    EXPECT_EQ(verificar_caracteres_configuracoes(cf), QStringList());
    // Each entry of textos pairs a key with its text. The warning has to contain the key, so that
    // the user can find the setting.
    cf.textos.front().second = "até ≤ 0,5%";
    const QStringList avisos = verificar_caracteres_configuracoes(cf);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_THAT(avisos[0].toStdString(), HasSubstr(cf.textos.front().first.toStdString()));
}

TEST(UnidadeRepetida, TheValueEndsWithTheUnitAsAWordOfItsOwn)
{
    struct Caso {
        const char* valor;
        const char* unidade;
        bool termina;
    };
    // Case and outer blanks are ignored on both sides. A digit may touch the unit, as in "10bar",
    // but a letter may not, as in "10 kPa" with "Pa". A value that is just the unit counts, a unit
    // at the start does not, and an empty unit never matches.
    const Caso casos[] = {
        {"0 a 10 bar", "bar", true}, {"10 mbar", "bar", false},       {"10bar", "bar", true},
        {"10 BAR", "bar", true},     {" 10 bar ", " bar", true},      {"bar", "bar", true},
        {"10", "bar", false},        {"bar 10", "bar", false},        {"10 bar", "", false},
        {"10 kPa", "Pa", false},     {"10 kgf/cm²", "kgf/cm²", true}, {"4,0 mA", "mA", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(termina_com_unidade(QString::fromUtf8(c.valor), QString::fromUtf8(c.unidade)), c.termina)
            << c.valor << " / " << c.unidade;
}
