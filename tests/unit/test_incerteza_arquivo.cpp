/*
 * Checks how the uncertainty budget is kept in the calibration file. One test writes a record, a
 * table and a full budget with gerar_arquivo_calibracao, reads the bytes back with
 * interpretar_arquivo_calibracao and writes them again, expecting identical objects and bytes. The
 * other feeds hand-written JSON to the reader to separate what it skips from what it refuses.
 */
#include "core/arquivo_calibracao.h"
#include "core/ficha_calibracao.h"
#include "core/incerteza_arquivo.h"

#include <gtest/gtest.h>

using namespace qpc;

namespace {

// The components set optional members in different combinations, and the resolution keeps its
// defaults, so both filled and untouched members go through the file.
OrcamentoIncerteza orcamento_completo()
{
    ComponenteIncerteza padrao = componente_padrao(EspecieComponente::padrao);
    padrao.valor = "0.002";
    padrao.percentual = "0.05";
    padrao.nu = "60";
    ComponenteIncerteza resolucao = componente_padrao(EspecieComponente::resolucao);
    ComponenteIncerteza repetibilidade = componente_padrao(EspecieComponente::repetibilidade);
    repetibilidade.valor = "0.004";
    repetibilidade.n = "5";
    repetibilidade.m = "2";
    // These rows go beyond the one-row table used in the test, and the round trip still keeps
    // them: reading the file does not check them against the table.
    repetibilidade.linhas = {2, 4};
    ComponenteIncerteza outra = componente_padrao(EspecieComponente::outra);
    outra.nome = "Temperatura";
    outra.distribuicao = Distribuicao::em_u;
    outra.valor = "0.01";
    outra.coeficiente = "-0.5";
    return {{padrao, resolucao, repetibilidade, outra}};
}

} // namespace

TEST(IncertezaArquivo, RoundTripAfterTheRecordAndNothingWithoutABudget)
{
    FichaCalibracao r;
    r.definir("unidade", "bar");
    const Matriz linhas = {ler_linha({"1.000", "1.003", "0.003", ""})};
    // The bytes without a budget are the reference for the comparisons below.
    const QByteArray sem = gerar_arquivo_calibracao(r, linhas);
    // An empty budget is no budget: the bytes of a file without one.
    EXPECT_EQ(gerar_arquivo_calibracao(r, linhas, ObjetosCalibracao{}), sem);
    EXPECT_TRUE(interpretar_arquivo_calibracao(sem).objetos.orcamento.componentes.empty());

    ObjetosCalibracao objetos;
    objetos.orcamento = orcamento_completo();
    ConfiguracaoConformidade conformidade;
    conformidade.valor = "0.5";
    objetos.conformidade = conformidade;
    const QByteArray com = gerar_arquivo_calibracao(r, linhas, objetos);
    // The last two bytes of the file, the line break and the closing brace, are left out of the
    // comparison because the new objects are inserted before them.
    EXPECT_TRUE(com.startsWith(sem.left(sem.size() - 2)));
    EXPECT_TRUE(com.contains("    },\n    \"orcamento_incerteza\": {\n        \"componentes\": [\n"));
    EXPECT_TRUE(com.contains("\"nome\": \"Padr\\u00e3o\""));
    // The budget comes before the conformity setting.
    EXPECT_LT(com.indexOf("\"orcamento_incerteza\""), com.indexOf("\"conformidade\""));
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(com);
    EXPECT_EQ(lido.objetos.orcamento, objetos.orcamento);
    EXPECT_EQ(gerar_arquivo_calibracao(r, linhas, lido.objetos), com);
}

TEST(IncertezaArquivo, IgnoresUnknownInnerMembersAndRefusesWrongShapes)
{
    // Wraps the fragment in the smallest file the reader takes, with an empty table and record, so
    // that only the budget can cause a failure.
    const auto ler = [](const char* orcamento) {
        return interpretar_arquivo_calibracao(QByteArray(R"({"tb":[],"tk_vars":{},"orcamento_incerteza":)") +
                                              orcamento + "}")
            .objetos.orcamento;
    };
    const OrcamentoIncerteza lido =
        ler(R"({"novo":1,"componentes":[{"especie":"histerese","valor":"0.1","futuro":[1]}]})");
    ASSERT_EQ(lido.componentes.size(), 1u);
    EXPECT_EQ(lido.componentes[0].especie, EspecieComponente::histerese);
    // The name and distribution are absent from the JSON and come from the defaults of the
    // species.
    EXPECT_EQ(lido.componentes[0].nome, "Histerese");
    EXPECT_EQ(lido.componentes[0].distribuicao, Distribuicao::retangular);
    EXPECT_EQ(lido.componentes[0].valor, "0.1");
    EXPECT_TRUE(ler("{}").componentes.empty());

    // Each entry breaks one rule, such as a missing or unknown species, a number where text is
    // expected, or row 0 although rows count from 1.
    const char* ruins[] = {
        "[]",
        R"({"componentes":{}})",
        R"({"componentes":[5]})",
        R"({"componentes":[{"valor":"1"}]})",
        R"({"componentes":[{"especie":"nova"}]})",
        R"({"componentes":[{"especie":"outra","distribuicao":"log"}]})",
        R"({"componentes":[{"especie":"outra","valor":0.1}]})",
        R"({"componentes":[{"especie":"outra","tipo":"C"}]})",
        R"({"componentes":[{"especie":"outra","linhas":[0]}]})",
        R"({"componentes":[{"especie":"outra","linhas":["1"]}]})",
        R"({"componentes":[{"especie":"outra","linhas":1}]})",
    };
    for (const char* ruim : ruins) {
        SCOPED_TRACE(ruim);
        try {
            ler(ruim);
            // Reached only if nothing was thrown; the failure is recorded and the loop goes on to
            // the next shape.
            ADD_FAILURE() << "accepted";
        } catch (const FalhaArquivoCalibracao& f) {
            EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::formato_invalido);
            EXPECT_TRUE(f.texto().contains("orçamento de incerteza")) << f.texto().toStdString();
        }
    }
}
