#include "certificate/conf_relatorio.h"
#include "certificate/pdf/winansi.h"
#include "certificate/verificacao_emissao.h"
#include "core/ficha_calibracao.h"
#include "instrument/linhas_resultado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace qpc;
using ::testing::HasSubstr;

namespace {

// A certificate nothing is wrong with, printing every section; each case
// below spoils one thing.
struct Certificado {
    FichaCalibracao ficha;
    DadosTabela tabela{{ler_linha({"1.000", "1.003", "0.003", ""}), ler_linha({"10", "7", "-3", ""}),
                        ler_linha({"OFF", "OFF", "OFF", ""})}};
    ConfiguracoesCertificado configuracoes = configuracoes_padrao();

    Certificado()
    {
        ficha.definir("n_certificado", "0427/2026");
        ficha.definir("data_calibracao", "05/03/2026");
        ficha.definir("data_emissao", "06/03/2026");
        ficha.definir("validate_certificado", "05/03/2026");
        ficha.definir("faixa_indicacao", "0 a 10 µm");
        for (const ChaveConfiguracao& k : chaves_variaveis())
            if (k.tipo == TipoConfiguracao::flag)
                configuracoes.valores[k.chave.toStdString()] = 1;
    }
    QStringList avisos() const { return verificar_emissao(ficha, tabela, configuracoes, &erro_esperado); }
};

} // namespace

TEST(VerificacaoEmissao, NothingWrongGivesNoWarning)
{
    EXPECT_EQ(Certificado().avisos(), QStringList());
}

TEST(VerificacaoEmissao, EachFaultIsListedInWords)
{
    struct Caso {
        const char* nome;
        std::function<void(Certificado&)> estragar;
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
             c.tabela.linhas[0] = ler_linha({"2.001", "2.004", "0.001", ""});
         },
         "Linha 1: Erro \"0.001\" não confere com Padrão \"2.001\" e Mensurando \"2.004\" (seria "
         "\"0.003\")."},
        {"erro inteiro que não confere",
         [](Certificado& c) {
             c.tabela.linhas[1] = ler_linha({"10", "7", "3", ""});
         },
         "Linha 2: Erro \"3\" não confere"},
        {"erro vazio",
         [](Certificado& c) {
             c.tabela.linhas[1] = ler_linha({"10", "7", "", ""});
         },
         "Linha 2: Erro \"\" não confere"},
        {"caractere de campo", [](Certificado& c) { c.ficha.definir("faixa_indicacao", "≤ 10 Ω → ≤"); },
         "Faixa de Indicação tem \"≤\", \"Ω\", \"→\", que sai como \"?\" no certificado"},
        {"caractere de célula", [](Certificado& c) { c.tabela.linhas[0][3] = ler_celula("±0.01 ≈"); },
         "Linha 1, Incerteza tem \"≈\""},
        {"caractere das configurações",
         [](Certificado& c) { c.configuracoes.valores["nome_emissor"] = "Lab → Ω"; },
         "Configurações de Relatório (nome_emissor) tem \"→\", \"Ω\""},
    };
    for (const Caso& caso : casos) {
        Certificado c;
        caso.estragar(c);
        const QStringList avisos = c.avisos();
        ASSERT_EQ(avisos.size(), 1) << caso.nome << ": " << avisos.join(" | ").toStdString();
        EXPECT_THAT(avisos[0].toStdString(), HasSubstr(caso.aviso)) << caso.nome;
    }
}

TEST(VerificacaoEmissao, RowsWhoseReadingsAreNotNumbersHaveNothingToCompare)
{
    Certificado c;
    c.tabela.linhas = {ler_linha({"OFF", "1.000", "", ""}), ler_linha({"abc", "2", "qualquer", ""})};
    EXPECT_EQ(c.avisos(), QStringList());
}

TEST(VerificacaoEmissao, AnErrorWithOtherDecimalsIsTheSameNumber)
{
    Certificado c;
    c.tabela.linhas = {ler_linha({"1.00", "1.50", "0.5", ""}), ler_linha({"1.000", "1.003", "0.0030", ""}),
                       ler_linha({"10", "7", "-3.0", ""})};
    EXPECT_EQ(c.avisos(), QStringList());
    // Whole numbers too long for a double still differ by their last digit.
    c.tabela.linhas = {ler_linha({"0", "12345678901234567891", "12345678901234567890", ""})};
    EXPECT_EQ(c.avisos().size(), 1);
}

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
    EXPECT_EQ(texto, "Confira antes de emitir o certificado:\n\n• N° Certificado está vazio.\n"
                     "• A tabela de resultados não tem linhas.");
}

TEST(VerificacaoEmissao, CharactersOutsideWindows1252AreNamedOnce)
{
    EXPECT_EQ(pdf::fora_de_winansi("≤ 5 Ω, 3 → 4 ≤ μ µ ° ± € ? “”"), (QStringList{"≤", "Ω", "→"}));
    EXPECT_EQ(pdf::fora_de_winansi("😀"), QStringList{"😀"});
}

TEST(VerificacaoEmissao, SettingsTextsAreCheckedButNotTheFolder)
{
    ConfiguracoesCertificado cf = configuracoes_padrao();
    cf.valores["pasta"] = "C:/Certificados Ω";
    EXPECT_EQ(verificar_caracteres_configuracoes(cf), QStringList());
    cf.textos.front().second = "até ≤ 0,5%";
    const QStringList avisos = verificar_caracteres_configuracoes(cf);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_THAT(avisos[0].toStdString(), HasSubstr(cf.textos.front().first.toStdString()));
}
