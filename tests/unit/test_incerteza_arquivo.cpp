#include "core/arquivo_calibracao.h"
#include "core/incerteza_arquivo.h"
#include "core/registro.h"

#include <gtest/gtest.h>

using namespace qpc;

namespace {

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
    RegistroCalibracao r;
    r.definir("unidade", "bar");
    const Matriz linhas = {ler_linha({"1.000", "1.003", "0.003", ""})};
    const QByteArray sem = gerar_arquivo_calibracao(r, linhas);
    EXPECT_FALSE(objeto_orcamento({}).has_value());
    EXPECT_TRUE(orcamento_do_arquivo(interpretar_arquivo_calibracao(sem)).componentes.empty());

    const OrcamentoIncerteza orcamento = orcamento_completo();
    const auto objeto = objeto_orcamento(orcamento);
    ASSERT_TRUE(objeto.has_value());
    const QByteArray com = gerar_arquivo_calibracao(r, linhas, {*objeto});
    EXPECT_TRUE(com.startsWith(sem.left(sem.size() - 2)));
    EXPECT_TRUE(com.contains("    },\n    \"orcamento_incerteza\": {\n        \"componentes\": [\n"));
    EXPECT_TRUE(com.contains("\"nome\": \"Padr\\u00e3o\""));
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(com);
    EXPECT_EQ(orcamento_do_arquivo(lido), orcamento);
}

TEST(IncertezaArquivo, IgnoresUnknownInnerMembersAndRefusesWrongShapes)
{
    const auto ler = [](const char* orcamento) {
        return orcamento_do_arquivo(interpretar_arquivo_calibracao(
            QByteArray(R"({"tb":[],"tk_vars":{},"orcamento_incerteza":)") + orcamento + "}"));
    };
    const OrcamentoIncerteza lido =
        ler(R"({"novo":1,"componentes":[{"especie":"histerese","valor":"0.1","futuro":[1]}]})");
    ASSERT_EQ(lido.componentes.size(), 1u);
    EXPECT_EQ(lido.componentes[0].especie, EspecieComponente::histerese);
    EXPECT_EQ(lido.componentes[0].nome, "Histerese");
    EXPECT_EQ(lido.componentes[0].distribuicao, Distribuicao::retangular);
    EXPECT_EQ(lido.componentes[0].valor, "0.1");
    EXPECT_TRUE(ler("{}").componentes.empty());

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
            ADD_FAILURE() << "accepted";
        } catch (const FalhaArquivoCalibracao& f) {
            EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::formato_invalido);
            EXPECT_TRUE(f.texto().contains("orçamento de incerteza")) << f.texto().toStdString();
        }
    }
}
