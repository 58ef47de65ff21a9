// The session's controller without a window: its flows against files, the
// in-process simulated calibrator and scripted dialogs.

#include "app/principal.h"
#include "core/arquivos.h"
#include "core/modelo_resultados.h"
#include "core/registro.h"
#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/simulador_qpc80.h"
#include "support/dialogos_roteirizados.h"
#include "support/portas_roteirizadas.h"
#include "support/relogio_fixo.h"
#include "unit/test_pdf_leitura.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;

namespace {

MeiosInstrumento meios_transmissor_psi(std::shared_ptr<SimuladorQPC80>& simulador)
{
    simulador = std::make_shared<SimuladorQPC80>(
        ler_cenario_arquivo(QString(QPC80_EXEMPLOS) + "/simulador_transmissor_psi.json"));
    return meios_simulados(simulador, false);
}

class Sessao : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pasta.isValid()); }

    QString em(const QString& nome) const { return pasta.filePath(nome); }

    void trabalho()
    {
        registro.definir("nome_cliente", "Cliente A");
        resultados.substituir({{"1.000", "1.003", "0.003", ""}, {"1000", "1003", "3", ""}});
    }

    teste::RelogioFixo relogio{QDateTime(QDate(2026, 8, 15), QTime(10, 0))};
    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    RegistroCalibracao registro;
    ModeloResultados resultados;
    ValorTexto nome_arquivo;
    std::shared_ptr<SimuladorQPC80> simulador;
    Principal principal{registro, resultados, nome_arquivo, meios_transmissor_psi(simulador)};
};

} // namespace

TEST_F(Sessao, SaveNewAndOpenGiveBackTheWorkWithOneResetPerFile)
{
    EXPECT_EQ(registro.valor("data_calibracao"), "15/08/2026");
    EXPECT_FALSE(principal.ha_dados());
    trabalho();
    dialogos.escolher(em("cal.qpcx"));
    principal.salvar();
    ASSERT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nome_arquivo.texto(), QDir::toNativeSeparators(em("cal.qpcx")));
    EXPECT_TRUE(ler_arquivo(em("cal.qpcx")).contains("            1003,\n")) << "read back from the model";

    dialogos.responder(Resposta::nao);
    principal.novo();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto, "Você deseja salvar esses dados de calibração?");
    EXPECT_EQ(resultados.numero_linhas(), 0);
    EXPECT_EQ(registro.valor("nome_cliente"), "");
    EXPECT_EQ(registro.valor("data_emissao"), "15/08/2026");
    EXPECT_EQ(nome_arquivo.texto(), "");

    QSignalSpy reinicios(&resultados, &ModeloResultados::reiniciado);
    QSignalSpy insercoes(&resultados, &ModeloResultados::inseridas);
    principal.abrir(em("cal.qpcx"));
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(insercoes.count(), 0);
    EXPECT_EQ(reinicios.at(0).at(0).value<ModeloResultados::Origem>(), ModeloResultados::Origem::programa);
    ASSERT_EQ(resultados.numero_linhas(), 2);
    EXPECT_EQ(resultados.textos_linha(0), (QStringList{"1.000", "1.003", "0.003", ""}));
    EXPECT_EQ(resultados.textos_linha(1), (QStringList{"1000", "1003", "3", ""}));
    EXPECT_EQ(registro.valor("nome_cliente"), "Cliente A");
    EXPECT_EQ(nome_arquivo.texto(), em("cal.qpcx"));
}

TEST_F(Sessao, ABrokenFileChangesNothingAndSaysWhy)
{
    gravar_atomico(em("invalido.qpcx"), "{\"tb\": [");
    gravar_atomico(em("forma.qpcx"), R"({"tb": [[{"a": 1}]], "tk_vars": {}})");
    trabalho();
    nome_arquivo.definir("anterior.qpcx");
    QSignalSpy reinicios(&resultados, &ModeloResultados::reiniciado);
    struct Caso {
        const char* arquivo;
        const char* titulo;
    };
    for (const Caso& c : {Caso{"nao_existe.qpcx", ""}, Caso{"invalido.qpcx", ""},
                          Caso{"forma.qpcx", "Erro ao abrir o arquivo"}}) {
        dialogos.caixas.clear();
        principal.abrir(em(c.arquivo));
        ASSERT_EQ(dialogos.caixas.size(), 1u) << c.arquivo;
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro) << c.arquivo;
        EXPECT_EQ(dialogos.caixas[0].titulo, c.titulo) << c.arquivo;
        EXPECT_EQ(registro.valor("nome_cliente"), "Cliente A") << c.arquivo;
        EXPECT_EQ(resultados.numero_linhas(), 2) << c.arquivo;
        EXPECT_EQ(nome_arquivo.texto(), "anterior.qpcx") << c.arquivo;
    }
    EXPECT_EQ(reinicios.count(), 0);
}

TEST_F(Sessao, DownloadFillsTheRecordAndReplacesTheRowsAtOnce)
{
    QSignalSpy conexao(&principal, &Principal::conexao_verificada);
    principal.verif_conexao();
    ASSERT_EQ(conexao.count(), 1);
    EXPECT_TRUE(conexao.at(0).at(0).toBool());
    EXPECT_EQ(conexao.at(0).at(1).toString(), "QPC80-SIMULADO");
    EXPECT_EQ(principal.porta(), "QPC80-SIMULADO");

    trabalho();
    registro.definir("mem_selecionada", "MEM1");
    QSignalSpy inicio(&principal, &Principal::descarga_iniciada);
    QSignalSpy fim(&principal, &Principal::descarga_encerrada);
    QSignalSpy reinicios(&resultados, &ModeloResultados::reiniciado);
    QSignalSpy insercoes(&resultados, &ModeloResultados::inseridas);
    principal.iniciar_comunicacao();
    EXPECT_TRUE(principal.em_descarga());
    EXPECT_EQ(inicio.count(), 1);
    principal.iniciar_comunicacao(); // a second one never shares the port
    ASSERT_TRUE(QTest::qWaitFor([&] { return !principal.em_descarga(); }, 20000));

    EXPECT_EQ(inicio.count(), 1);
    EXPECT_EQ(fim.count(), 1);
    EXPECT_EQ(simulador->pedidos("MEM1"), 1);
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(registro.valor("unidade"), "psi");
    EXPECT_EQ(registro.valor("tipo_inst_calibrado"), "Transmissor de pressão");
    EXPECT_EQ(registro.valor("nome_cliente"), "Cliente A") << "what the calibrator does not send stays";
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(insercoes.count(), 0);
    ASSERT_EQ(resultados.numero_linhas(), 9);
    EXPECT_EQ(resultados.textos_linha(2), (QStringList{"50.00", "50.07", "0.07", ""}));
}

TEST_F(Sessao, WithoutACalibratorTheDownloadIsRefusedWithABox)
{
    auto portas = std::make_shared<teste::PortasRoteirizadas>();
    int links = 0;
    Principal sem_porta(registro, resultados, nome_arquivo,
                        {portas, [&links]() -> std::unique_ptr<LinkSerial> {
                             ++links;
                             return nullptr;
                         }});
    QSignalSpy conexao(&sem_porta, &Principal::conexao_verificada);
    QSignalSpy inicio(&sem_porta, &Principal::descarga_iniciada);
    sem_porta.verif_conexao();
    ASSERT_EQ(conexao.count(), 1);
    EXPECT_FALSE(conexao.at(0).at(0).toBool());
    EXPECT_EQ(conexao.at(0).at(1).toString(), "");
    sem_porta.iniciar_comunicacao();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Erro de Comunicação");
    EXPECT_EQ(inicio.count(), 0);
    EXPECT_FALSE(sem_porta.em_descarga());
    EXPECT_EQ(links, 0);
}

TEST_F(Sessao, EmitWritesTheModelsRowsAndTellsWhere)
{
    QTemporaryDir instalacao;
    QTemporaryDir certificados;
    definir_local_instalado(instalacao.path());
    gravar_atomico(instalacao.filePath("config.json"),
                   QByteArray(R"({"tk_vars": {"pasta": ")") + certificados.path().toUtf8() + R"("}})");
    trabalho();
    resultados.definir_texto(0, 1, "1.234", ModeloResultados::Origem::usuario);
    QSignalSpy gravado(&principal, &Principal::certificado_gravado);
    // The edited reading no longer matches its error: the checks say so, and
    // the certificate is emitted as it stands.
    dialogos.apertar("Emitir assim mesmo");
    principal.emitir_certificados();
    definir_local_instalado(QString());

    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Verificação do certificado");
    EXPECT_TRUE(dialogos.caixas[0].texto.contains("Linha 1: Erro \"0.003\" não confere"))
        << dialogos.caixas[0].texto.toStdString();
    const QString esperado = certificados.path() + "/2026-08-15_10-00-00.pdf";
    ASSERT_EQ(gravado.count(), 1);
    EXPECT_EQ(gravado.at(0).at(0).toString(), esperado);
    teste::PdfLido pdf(ler_arquivo(esperado));
    ASSERT_TRUE(pdf.valido());
    const QString texto = pdf.paginas.at(0).texto();
    // The certificate writes decimal commas.
    EXPECT_TRUE(texto.contains("1,000 1,234 0,003")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("1,003")) << "the edited cell, not the old text";
}
