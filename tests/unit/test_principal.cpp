// The session's controller without a window: its flows against files, the
// in-process simulated calibrator and scripted dialogs.

#include "app/principal.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "instrument/simulador/cenario_simulado.h"
#include "instrument/simulador/simulador_qpc80.h"
#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/portas_roteirizadas.h"
#include "support/relogio_fixo.h"
#include "unit/test_pdf_leitura.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace qpc;

namespace {

// Builds the means of talking to a simulated calibrator and hands the simulator back through the
// reference, so a test can later ask it how many requests it got. Whatever the pointer held before
// is replaced.
MeiosInstrumento meios_transmissor_psi(std::shared_ptr<SimuladorQPC80>& simulador)
{
    simulador = std::make_shared<SimuladorQPC80>(
        ler_cenario_arquivo(QString(QPC80_EXEMPLOS) + "/simulador_transmissor_psi.json"));
    return meios_simulados(simulador, false);
}

// The session each test starts from: one controller over a record, a results model and a file name
// that the test can also reach directly. Tests change those three as the window's widgets would,
// call the controller, then look at the model, the files and the boxes recorded by the scripted
// dialogs.
class Sessao : public ::testing::Test {
protected:
    // Without a temporary folder no path built by em() would be usable, so the test stops here.
    void SetUp() override { ASSERT_TRUE(pasta.isValid()); }

    QString em(const QString& nome) const { return pasta.filePath(nome); }

    // Puts unsaved work in the session: a client and two rows, one with decimals and one with
    // whole numbers, so that a round trip shows whether each cell keeps its own number of places.
    // The last column, the uncertainty, stays empty.
    void trabalho()
    {
        ficha.definir("nome_cliente", "Cliente A");
        resultados.substituir({{"1.000", "1.003", "0.003", ""}, {"1000", "1003", "3", ""}});
    }

    // Fixes today's date and the time. The starting dates (15/08/2026) and the name of an emitted
    // PDF (2026-08-15_10-00-00) come from it, and it stands before principal so that it is in
    // force when the controller is built.
    teste::RelogioFixo relogio{QDateTime(QDate(2026, 8, 15), QTime(10, 0))};
    // Answers are scripted before the call that needs them; the boxes shown pile up in caixas,
    // which tests clear when they want to count from zero.
    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    FichaCalibracao ficha;
    ModeloResultados resultados;
    ValorTexto nome_arquivo;
    // Must be declared before principal: the initialiser of principal fills this pointer, and a
    // later declaration would construct it again over the value.
    std::shared_ptr<SimuladorQPC80> simulador;
    // Declared last, so it is built after the objects it is given and destroyed before them.
    Principal principal{ficha, resultados, nome_arquivo, meios_transmissor_psi(simulador)};
};

} // namespace

TEST_F(Sessao, SaveNewAndOpenGiveBackTheWorkWithOneResetPerFile)
{
    // The dates are filled in before anything is typed, yet they do not count as data.
    EXPECT_EQ(ficha.valor("data_calibracao"), "15/08/2026");
    EXPECT_FALSE(principal.ha_dados());
    trabalho();
    dialogos.escolher(em("cal.qpcx"));
    principal.salvar();
    ASSERT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(nome_arquivo.texto(), QDir::toNativeSeparators(em("cal.qpcx")));
    // The bare number followed by a comma shows that the cell \"1003\" is written as a JSON number
    // and without added decimals.
    EXPECT_TRUE(ler_arquivo(em("cal.qpcx")).contains("            1003,\n")) << "read back from the model";

    ficha.definir("resp_tecnico", "depois de salvar"); // a change after the save is asked about
    // Answering no lets New go on and drop the change without saving.
    dialogos.responder(Resposta::nao);
    principal.novo();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto, "Você deseja salvar esses dados de calibração?");
    EXPECT_EQ(resultados.numero_linhas(), 0);
    EXPECT_EQ(ficha.valor("nome_cliente"), "");
    // The record is cleared, but the date of issue is filled in again from the clock.
    EXPECT_EQ(ficha.valor("data_emissao"), "15/08/2026");
    EXPECT_EQ(nome_arquivo.texto(), "");

    // The spies start after New, whose own clearing of the rows would otherwise be counted.
    QSignalSpy reinicios(&resultados, &ModeloResultados::reiniciado);
    QSignalSpy insercoes(&resultados, &ModeloResultados::inseridas);
    // No answer is scripted: New left nothing unsaved, so this Open has nothing to ask.
    principal.abrir(em("cal.qpcx"));
    EXPECT_EQ(reinicios.count(), 1);
    // Rows arriving by insertion would make a view refresh piece by piece; the whole table comes
    // in one reset instead.
    EXPECT_EQ(insercoes.count(), 0);
    // The reset is marked as made by the program, which tells it apart from a user's edit.
    EXPECT_EQ(reinicios.at(0).at(0).value<ModeloResultados::Origem>(), ModeloResultados::Origem::programa);
    ASSERT_EQ(resultados.numero_linhas(), 2);
    EXPECT_EQ(resultados.textos_linha(0), (QStringList{"1.000", "1.003", "0.003", ""}));
    EXPECT_EQ(resultados.textos_linha(1), (QStringList{"1000", "1003", "3", ""}));
    EXPECT_EQ(ficha.valor("nome_cliente"), "Cliente A");
    EXPECT_EQ(nome_arquivo.texto(), em("cal.qpcx"));
}

TEST_F(Sessao, ABrokenFileChangesNothingAndSaysWhy)
{
    // Two kinds of bad content: JSON cut off in the middle, and well-formed JSON whose cell is an
    // object where a value belongs. The third case, a path that does not exist, needs no
    // preparation.
    gravar_atomico(em("invalido.qpcx"), "{\"tb\": [");
    gravar_atomico(em("forma.qpcx"), R"({"tb": [[{"a": 1}]], "tk_vars": {}})");
    trabalho();
    nome_arquivo.definir("anterior.qpcx");
    QSignalSpy reinicios(&resultados, &ModeloResultados::reiniciado);
    struct Caso {
        const char* arquivo;
        // The title tells the failures apart: the missing file and the broken JSON give an
        // untitled box, the wrong shape gives a titled one.
        const char* titulo;
    };
    for (const Caso& c : {Caso{"nao_existe.qpcx", ""}, Caso{"invalido.qpcx", ""},
                          Caso{"forma.qpcx", "Erro ao abrir o arquivo"}}) {
        dialogos.caixas.clear();
        // The work is unsaved in every round, so Open asks first; no lets it reach the file. As
        // the failure leaves the work unsaved, the next round asks again.
        dialogos.responder(Resposta::nao);
        principal.abrir(em(c.arquivo));
        ASSERT_EQ(dialogos.caixas.size(), 2u) << c.arquivo << ": the unsaved-work question, then the failure";
        EXPECT_EQ(dialogos.caixas[1].tipo, TipoCaixa::erro) << c.arquivo;
        EXPECT_EQ(dialogos.caixas[1].titulo, c.titulo) << c.arquivo;
        EXPECT_EQ(ficha.valor("nome_cliente"), "Cliente A") << c.arquivo;
        EXPECT_EQ(resultados.numero_linhas(), 2) << c.arquivo;
        EXPECT_EQ(nome_arquivo.texto(), "anterior.qpcx") << c.arquivo;
    }
    // No reset at all, not even one that was undone: the file is read and checked before the model
    // is touched.
    EXPECT_EQ(reinicios.count(), 0);
}

TEST_F(Sessao, DownloadFillsTheRecordAndReplacesTheRowsAtOnce)
{
    QSignalSpy conexao(&principal, &Principal::conexao_verificada);
    // The port has to be found before a download can start; principal.porta() then gives the name
    // that was reported.
    ASSERT_TRUE(teste::verificar_conexao(principal));
    ASSERT_EQ(conexao.count(), 1);
    EXPECT_TRUE(conexao.at(0).at(0).toBool());
    EXPECT_EQ(conexao.at(0).at(1).toString(), "QPC80-SIMULADO");
    EXPECT_EQ(principal.porta(), "QPC80-SIMULADO");

    trabalho();
    // This field of the record decides which memory is asked for.
    ficha.definir("mem_selecionada", "MEM1");
    QSignalSpy inicio(&principal, &Principal::descarga_iniciada);
    QSignalSpy fim(&principal, &Principal::descarga_encerrada);
    QSignalSpy reinicios(&resultados, &ModeloResultados::reiniciado);
    QSignalSpy insercoes(&resultados, &ModeloResultados::inseridas);
    principal.iniciar_comunicacao();
    // The call returns with the download still running and its start already announced; the rest
    // happens while the event loop turns.
    EXPECT_TRUE(principal.em_descarga());
    EXPECT_EQ(inicio.count(), 1);
    principal.iniciar_comunicacao(); // a second one never shares the port
    // qWaitFor keeps processing events while it waits, which the download needs in order to end;
    // after 20 seconds it gives up and the assertion fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !principal.em_descarga(); }, 20000));

    EXPECT_EQ(inicio.count(), 1);
    EXPECT_EQ(fim.count(), 1);
    // Counted on the simulator's side, so a second request would show even if the controller had
    // announced just one start.
    EXPECT_EQ(simulador->pedidos("MEM1"), 1);
    // The rows of trabalho() were unsaved, and the download replaces them without a question.
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(ficha.valor("unidade"), "psi");
    EXPECT_EQ(ficha.valor("tipo_inst_calibrado"), "Transmissor de pressão");
    EXPECT_EQ(ficha.valor("nome_cliente"), "Cliente A") << "what the calibrator does not send stays";
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(insercoes.count(), 0);
    // The two earlier rows are gone, not kept above the nine that were downloaded.
    ASSERT_EQ(resultados.numero_linhas(), 9);
    // The error is the reading less the reference, 50.07 − 50.00 = 0.07; with no budget in force
    // the uncertainty stays empty.
    EXPECT_EQ(resultados.textos_linha(2), (QStringList{"50.00", "50.07", "0.07", ""}));
}

// U_p = 0.05 (k = 2) and a resolution of 0.01: u_c = √(0.025² + 0.01²/12)
// = 0.025166, U = 2 × u_c = 0.050332 → 0.051 on every row.
TEST_F(Sessao, TheBudgetGoesWithTheFileAndFillsTheIncertezaOfADownload)
{
    // The two components of the worked example above: the standard's expanded uncertainty and the
    // instrument's resolution.
    OrcamentoIncerteza orcamento;
    orcamento.componentes.push_back(componente_padrao(EspecieComponente::padrao));
    orcamento.componentes.back().valor = "0.05";
    orcamento.componentes.push_back(componente_padrao(EspecieComponente::resolucao));
    orcamento.componentes.back().valor = "0.01";

    trabalho();
    principal.orcamento().definir(orcamento);
    dialogos.escolher(em("cal.qpcx"));
    principal.salvar();
    EXPECT_FALSE(principal.alterado());
    // Pins where the budget sits in the file: a top-level key that follows the end of another
    // object.
    EXPECT_TRUE(ler_arquivo(em("cal.qpcx")).contains("\n    },\n    \"orcamento_incerteza\": {"));

    // An empty budget differs from the saved one, so taking the budget away counts as a change
    // too.
    principal.orcamento().definir({});
    EXPECT_TRUE(principal.alterado()) << "a budget edited is work to save";
    dialogos.responder(Resposta::nao);
    principal.novo();
    EXPECT_FALSE(principal.orcamento().em_vigor());
    EXPECT_FALSE(principal.ha_dados());
    principal.orcamento().definir(orcamento);
    EXPECT_TRUE(principal.ha_dados()) << "a budget alone is worth saving";
    // The budget set just now is unsaved, so Open asks before it replaces it with the one in the
    // file.
    dialogos.responder(Resposta::nao);
    principal.abrir(em("cal.qpcx"));
    EXPECT_EQ(principal.orcamento().orcamento(), orcamento);
    EXPECT_FALSE(principal.alterado());
    // Nothing changed since Open, so this New goes through without a scripted answer.
    principal.novo();
    EXPECT_FALSE(principal.orcamento().em_vigor()) << "New drops the budget";

    // A download with the budget in force: every row it computes gets its U.
    principal.orcamento().definir(orcamento);
    ASSERT_TRUE(teste::verificar_conexao(principal));
    ficha.definir("mem_selecionada", "MEM1");
    principal.iniciar_comunicacao();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !principal.em_descarga(); }, 20000));
    ASSERT_EQ(resultados.numero_linhas(), 9);
    // 0.050332 is rounded up to two significant digits, 0.051; rounding to nearest would give
    // 0.050.
    EXPECT_EQ(resultados.textos_linha(2), (QStringList{"50.00", "50.07", "0.07", "0.051"}));
    for (int i = 0; i < resultados.numero_linhas(); ++i)
        EXPECT_EQ(resultados.texto(i, 3), "0.051") << i;
    // Values filled in from the budget are not overrides; one typed by the user over them is, and
    // is listed by its row index.
    EXPECT_TRUE(principal.orcamento().sobrescritas().isEmpty());
    // Below the computed 0.051 on purpose, which is what the check further down reports.
    resultados.definir_texto(4, 3, "0.04", ModeloResultados::Origem::usuario);
    EXPECT_EQ(principal.orcamento().sobrescritas(), QList<int>{4});

    // The emission's checks hold the table against the session's budget.
    teste::BancoTemporario instalacao;
    instalacao.executar(teste::BancoTemporario::esquema());
    // A process-wide setting: emission looks for its database where this points. It is set back
    // right after the call and before the assertions, so a failing ASSERT cannot leave it pointing
    // at a deleted folder.
    definir_local_instalado(instalacao.pasta());
    dialogos.caixas.clear();
    // Cancelling at the checks is enough here, as the box has been recorded by then.
    dialogos.apertar("Cancelar");
    principal.emitir_certificados();
    definir_local_instalado(QString());
    ASSERT_FALSE(dialogos.caixas.empty());
    EXPECT_EQ(dialogos.caixas.back().titulo, "Verificação do certificado");
    EXPECT_TRUE(dialogos.caixas.back().texto.contains("menor que a do orçamento de incerteza na linha 5"))
        << dialogos.caixas.back().texto.toStdString();
}

// Opens an example that carries a statement of conformity, saves it elsewhere and compares the
// bytes, so key order, indentation and number format all have to survive the round trip.
TEST_F(Sessao, TheStatementOfConformityGoesWithTheFileByteForByte)
{
    const QString exemplo = QString(QPC80_EXEMPLOS) + "/conformidade-exemplo.qpcx";
    principal.abrir(exemplo);
    ASSERT_TRUE(principal.conformidade().configuracao().has_value());
    EXPECT_EQ(principal.conformidade().configuracao()->regra, RegraDecisao::banda_guarda_u);
    // The rows are judged as soon as the file is open.
    ASSERT_EQ(principal.conformidade().avaliacao().pontos.size(), 6u);
    // The last of the six points, index 5, is the one judged non-conforming.
    EXPECT_EQ(principal.conformidade().avaliacao().pontos[5].decisao, Decisao::nao_conforme);
    dialogos.escolher(em("copia.qpcx"));
    principal.salvar();
    EXPECT_EQ(ler_arquivo(em("copia.qpcx")), ler_arquivo(exemplo));

    principal.novo();
    EXPECT_FALSE(principal.conformidade().configuracao().has_value()) << "New drops the statement";
    EXPECT_TRUE(principal.conformidade().avaliacao().pontos.empty());
    // Even a default configuration counts: what matters is that a statement is now present.
    principal.conformidade().definir(ConfiguracaoConformidade{});
    EXPECT_TRUE(principal.alterado()) << "a statement requested is work to save";
    EXPECT_TRUE(principal.ha_dados());
}

TEST_F(Sessao, WithoutACalibratorTheDownloadIsRefusedWithABox)
{
    // With no port scripted, the search for a calibrator finds nothing.
    auto portas = std::make_shared<teste::PortasRoteirizadas>();
    int links = 0;
    // A second controller over the fixture's record and model. Its link factory counts its calls,
    // and returning null would matter only if a link were asked for.
    Principal sem_porta(ficha, resultados, nome_arquivo, {portas, [&links]() -> std::unique_ptr<LinkSerial> {
                                                              ++links;
                                                              return nullptr;
                                                          }});
    QSignalSpy conexao(&sem_porta, &Principal::conexao_verificada);
    QSignalSpy inicio(&sem_porta, &Principal::descarga_iniciada);
    // True here means that the check came to its end, not that a calibrator was found; the signal
    // below carries false and an empty port.
    ASSERT_TRUE(teste::verificar_conexao(sem_porta));
    ASSERT_EQ(conexao.count(), 1);
    EXPECT_FALSE(conexao.at(0).at(0).toBool());
    EXPECT_EQ(conexao.at(0).at(1).toString(), "");
    sem_porta.iniciar_comunicacao();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Erro de Comunicação");
    EXPECT_EQ(inicio.count(), 0);
    EXPECT_FALSE(sem_porta.em_descarga());
    // The refusal comes before any attempt to open a line.
    EXPECT_EQ(links, 0);
}

TEST_F(Sessao, EmitWritesTheModelsRowsAndTellsWhere)
{
    teste::BancoTemporario instalacao;
    instalacao.executar(teste::BancoTemporario::esquema());
    QTemporaryDir certificados;
    definir_local_instalado(instalacao.pasta());
    // The PDF goes to this folder, while the register stays in the installation's folder.
    instalacao.configurar_pasta_certificados(certificados.path());
    trabalho();
    // Editing the reading recomputes the error of that row: 1.234 − 1.000 = 0.234.
    resultados.definir_texto(0, 1, "1.234", ModeloResultados::Origem::usuario);
    EXPECT_EQ(resultados.texto(0, 2), "0.234") << "the edited reading brought its error along";
    // An error typed by hand is kept as typed, so the row now says 0.5 where its readings give
    // 0.234.
    resultados.definir_texto(0, 2, "0.5", ModeloResultados::Origem::usuario);
    QSignalSpy gravado(&principal, &Principal::certificado_gravado);
    // The error the user typed does not match its row: the checks say so, and
    // the certificate is emitted as it stands.
    dialogos.apertar("Emitir assim mesmo");
    principal.emitir_certificados();
    definir_local_instalado(QString());

    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Verificação do certificado");
    EXPECT_TRUE(dialogos.caixas[0].texto.contains("Linha 1: Erro \"0.5\" não confere"))
        << dialogos.caixas[0].texto.toStdString();
    // The file is named after the fixed clock, 15 August 2026 at 10:00:00.
    const QString esperado = certificados.path() + "/2026-08-15_10-00-00.pdf";
    ASSERT_EQ(gravado.count(), 1);
    EXPECT_EQ(gravado.at(0).at(0).toString(), esperado);
    teste::PdfLido pdf(ler_arquivo(esperado));
    ASSERT_TRUE(pdf.valido());
    const QString texto = pdf.paginas.at(0).texto();
    // The certificate writes decimal commas.
    EXPECT_TRUE(texto.contains("1,000 1,234 0,5")) << texto.toStdString();
    // The other row holds 1003 without decimals, so 1,003 could come from nowhere but the old text
    // of the first row.
    EXPECT_FALSE(texto.contains("1,003")) << "the edited cell, not the old text";
    // The register is opened by its folder, so it can still be read after the installed location
    // has been set back.
    const std::vector<CertificadoEmitido> registrados = RegistroCertificados(instalacao.pasta()).listar();
    ASSERT_EQ(registrados.size(), 1u);
    EXPECT_EQ(registrados[0].caminho_pdf, QDir::toNativeSeparators(esperado));
}

// Runs emission once per combination of saved, edited and button pressed, and checks the box, the
// register and the files. The warning is about work that was saved once and edited since; work
// that was never saved gives no such line.
TEST_F(Sessao, ASavedCalibrationEditedSinceIsSaidInTheChecksAndCanBeSavedFirst)
{
    const QString linha = "A calibração tem alterações não salvas: o registro não terá o arquivo .qpcx";
    const QStringList botoes{"Salvar e emitir", "Emitir assim mesmo", "Cancelar"};
    struct Caso {
        const char* nome;
        bool salvo_antes;
        bool editado;
        bool outro_aviso;
        std::optional<QString> botao;         // none: no box with the line
        // Three states: nullopt when the Save dialog must not come up, a null pointer when it
        // comes up and is cancelled, otherwise the path chosen. A path under the missing folder
        // falta makes the save fail.
        std::optional<const char*> salvar_em; // the Save dialog's answer, when asked; null: cancelled
        bool emitido;
        const char* qpcx; // what the register row names; "" for none
    };
    const Caso casos[] = {
        {"salvar e emitir", true, true, false, "Salvar e emitir", "nova.qpcx", true, "nova.qpcx"},
        {"salvar e emitir, com outro aviso", true, true, true, "Salvar e emitir", "nova.qpcx", true,
         "nova.qpcx"},
        {"salvar cancelado", true, true, false, "Salvar e emitir", nullptr, false, ""},
        {"salvar que falha", true, true, false, "Salvar e emitir", "falta/nova.qpcx", false, ""},
        {"emitir assim mesmo", true, true, false, "Emitir assim mesmo", std::nullopt, true, ""},
        {"cancelar", true, true, false, "Cancelar", std::nullopt, false, ""},
        {"salvo e não editado", true, false, false, std::nullopt, std::nullopt, true, "cal.qpcx"},
        {"nunca salvo", false, true, false, std::nullopt, std::nullopt, true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new register for each case, so the count of its rows speaks for this case alone.
        teste::BancoTemporario instalacao;
        instalacao.executar(teste::BancoTemporario::esquema());
        QTemporaryDir certificados;
        definir_local_instalado(instalacao.pasta());
        instalacao.configurar_pasta_certificados(certificados.path());
        // Lets New discard what the case before may have left unsaved.
        dialogos.responder(Resposta::nao);
        principal.novo();
        trabalho();
        // A certificate the checks find nothing else wrong with, unless asked.
        ficha.definir("n_certificado", QString("0427/") + c.nome);
        ficha.definir("validate_certificado", "15/08/2027");
        // An empty serial number gives the checks a second thing to report.
        ficha.definir("n_serie", c.outro_aviso ? "" : "TR-0042");
        if (c.salvo_antes) {
            dialogos.escolher(em("cal.qpcx"));
            principal.salvar();
            ASSERT_FALSE(principal.alterado());
        }
        // Comes after the save, so the session differs from cal.qpcx; in the case never saved
        // there is no file to differ from.
        if (c.editado)
            ficha.definir("nome_cliente", "Cliente B");
        // Drops the question New may have asked, so that caixas[0] is the checks' box.
        dialogos.caixas.clear();
        if (c.botao)
            dialogos.apertar(*c.botao);
        // The outer optional says whether to script an answer at all, the inner pointer whether
        // that answer is a path or a cancel.
        if (c.salvar_em)
            dialogos.escolher(*c.salvar_em ? std::optional<QString>(em(*c.salvar_em)) : std::nullopt);
        QSignalSpy gravado(&principal, &Principal::certificado_gravado);
        principal.emitir_certificados();
        // Read while the case's database is still there; emission has finished by this point.
        const std::vector<CertificadoEmitido> linhas = RegistroCertificados(instalacao.pasta()).listar();
        definir_local_instalado(QString());

        if (c.botao) {
            // The checks' box, with the line also when it is the only one, and
            // only once.
            ASSERT_GE(dialogos.caixas.size(), 1u);
            EXPECT_EQ(dialogos.caixas[0].titulo, "Verificação do certificado");
            // Matching the end of the text fixes the place of the line: last, after any other
            // finding.
            EXPECT_TRUE(dialogos.caixas[0].texto.endsWith("• " + linha))
                << dialogos.caixas[0].texto.toStdString();
            // Each finding has one bullet, so the count shows that the line is not repeated.
            EXPECT_EQ(dialogos.caixas[0].texto.count("• "), c.outro_aviso ? 2 : 1);
            EXPECT_EQ(dialogos.caixas[0].botoes, botoes);
            // The failed save adds its own error box; a cancelled Save dialog adds none, and both
            // stop the emission.
            const size_t caixas = QString(c.nome) == "salvar que falha" ? 2 : 1;
            ASSERT_EQ(dialogos.caixas.size(), caixas);
            if (caixas == 2) {
                EXPECT_EQ(dialogos.caixas[1].titulo, "Erro ao salvar as configurações");
            }
        } else {
            // The text after << is evaluated when the expectation fails, so caixas[0] is not read
            // from an empty list.
            EXPECT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
        }
        EXPECT_TRUE(dialogos.caminhos.empty()) << "the Save dialog came up as scripted";
        EXPECT_EQ(gravado.count(), c.emitido ? 1 : 0);
        ASSERT_EQ(linhas.size(), c.emitido ? 1u : 0u);
        if (c.emitido) {
            // Emitting without saving records no .qpcx at all, though cal.qpcx exists, because
            // that file no longer matches the certificate.
            EXPECT_EQ(linhas[0].caminho_qpcx, *c.qpcx ? QDir::toNativeSeparators(em(c.qpcx)) : QString());
            // The register takes the client from the session as it stands, saved or not.
            EXPECT_EQ(linhas[0].nome_cliente, c.editado ? "Cliente B" : "Cliente A");
        }
        if (QString(c.qpcx) == "nova.qpcx") {
            // The edit is in the file, so the save took the current work and not the earlier
            // state.
            EXPECT_TRUE(ler_arquivo(em("nova.qpcx")).contains("Cliente B"));
            EXPECT_FALSE(principal.alterado());
            EXPECT_EQ(nome_arquivo.texto(), QDir::toNativeSeparators(em("nova.qpcx")));
        }
        // Two cases save to this name; without the removal the second could pass on the file left
        // by the first.
        QFile::remove(em("nova.qpcx"));
    }
}

TEST_F(Sessao, WhatChangesTheWorkAndWhatDoesNot)
{
    trabalho();
    dialogos.escolher(em("cal.qpcx"));
    principal.salvar();
    // Needed by the download case below, which would otherwise be refused.
    ASSERT_TRUE(teste::verificar_conexao(principal));
    QSignalSpy marcas(&principal, &Principal::alteracao_mudou);
    struct Caso {
        const char* nome;
        // Runs later, each time against cal.qpcx opened afresh, so no case builds on the change of
        // another.
        std::function<void()> fazer;
        bool muda;
    };
    const Caso casos[] = {
        {"a field typed", [&] { ficha.definir("n_certificado", "123"); }, true},
        {"a date changed", [&] { ficha.definir("data_emissao", "01/09/2026"); }, true},
        {"a client copied in", [&] { ficha.definir("nome_cliente", "Outro Cliente"); }, true},
        {"a cell edited", [&] { resultados.definir_texto(0, 3, "0.1", ModeloResultados::Origem::usuario); },
         true},
        {"a row added",
         [&] {
             // An empty row is a change too, although it adds no value.
             resultados.inserir_linhas(1, {{"", "", "", ""}}, ModeloResultados::Origem::usuario);
         },
         true},
        {"a row deleted", [&] { resultados.remover_linhas({0}, ModeloResultados::Origem::usuario); }, true},
        {"a download",
         [&] {
             ficha.definir("mem_selecionada", "MEM1");
             principal.iniciar_comunicacao();
             // A failing ASSERT leaves just this lambda; the loop goes on to its own checks.
             ASSERT_TRUE(QTest::qWaitFor([&] { return !principal.em_descarga(); }, 20000));
         },
         true},
        {"a cell stored unchanged",
         [&] { resultados.definir_texto(0, 0, "1.000", ModeloResultados::Origem::usuario); }, false},
        {"a memory picked alone", [&] { ficha.definir("mem_selecionada", "MEM3"); }, false},
        {"the file opened again", [&] { principal.abrir(em("cal.qpcx")); }, false},
    };
    for (const Caso& c : casos) {
        principal.abrir(em("cal.qpcx"));
        ASSERT_FALSE(principal.alterado()) << c.nome << ": a file opened is no change";
        // Opening may itself have announced that the work is no longer changed, so counting starts
        // after it.
        marcas.clear();
        c.fazer();
        EXPECT_EQ(principal.alterado(), c.muda) << c.nome;
        // The window's mark follows, told once.
        ASSERT_EQ(marcas.count(), c.muda ? 1 : 0) << c.nome;
        if (c.muda) {
            EXPECT_TRUE(marcas.at(0).at(0).toBool()) << c.nome;
            // Left queued for the abrir at the top of the next round, which asks because this case
            // changed the work.
            dialogos.responder(Resposta::nao); // the next Open asks
        }
    }
    // Each answer was taken by one question: an Open that forgot to ask would leave one behind.
    EXPECT_TRUE(dialogos.respostas.empty()) << "every change was asked about";

    // New and a good Save end the unsaved state; the starting dates are none.
    ficha.definir("n_certificado", "9");
    dialogos.responder(Resposta::nao);
    principal.novo();
    EXPECT_FALSE(principal.alterado());
    ficha.definir("n_certificado", "9");
    dialogos.escolher(em("outro.qpcx"));
    principal.salvar();
    EXPECT_FALSE(principal.alterado());
    // A controller built over a record already filled starts unchanged. The call also puts a new
    // simulator in the fixture's pointer.
    Principal nova(ficha, resultados, nome_arquivo, meios_transmissor_psi(simulador));
    EXPECT_FALSE(nova.alterado());
}

// Goes through each answer to the question. confirmar_descarte returns true when the caller may
// discard the work: after no, or after yes with a save that worked. A cancelled or failed save
// stops the caller, just as Cancel does.
TEST_F(Sessao, TheUnsavedWorkQuestionSavesGoesOnOrStops)
{
    EXPECT_TRUE(principal.confirmar_descarte()) << "nothing changed";
    EXPECT_TRUE(dialogos.caixas.empty()) << "nothing changed: no question";

    struct Caso {
        Resposta resposta;
        std::optional<QString> arquivo; // the Save dialog's answer, when it is shown
        bool prossegue;
        int caixas; // the question, and a failed save's error
    };
    const Caso casos[] = {
        {Resposta::sim, em("salvo.qpcx"), true, 1},    {Resposta::sim, std::nullopt, false, 1},
        {Resposta::sim, em("falta/x.qpcx"), false, 2}, {Resposta::nao, std::nullopt, true, 1},
        {Resposta::cancelar, std::nullopt, false, 1},
    };
    for (const Caso& c : casos) {
        // Unlike in every case, since it joins the answer and the path; as the certificate number
        // it lets the saved file be recognised.
        const std::string nome =
            std::to_string(int(c.resposta)) + " " + c.arquivo.value_or("-").toStdString();
        trabalho();
        ficha.definir("n_certificado", QString::fromStdString(nome));
        dialogos.caixas.clear();
        dialogos.escolhas.clear();
        dialogos.responder(c.resposta);
        // A path is scripted when the Save dialog is expected, that is after yes.
        if (c.resposta == Resposta::sim)
            dialogos.escolher(c.arquivo);
        EXPECT_EQ(principal.confirmar_descarte(), c.prossegue) << nome;
        ASSERT_EQ(int(dialogos.caixas.size()), c.caixas) << nome;
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::pergunta_sim_nao_cancelar);
        EXPECT_EQ(dialogos.caixas[0].titulo, "");
        EXPECT_EQ(dialogos.caixas[0].texto, "Você deseja salvar esses dados de calibração?");
        // escolhas records the Save dialogs shown: one after yes, none after the other answers.
        EXPECT_EQ(dialogos.escolhas.size(), c.resposta == Resposta::sim ? 1u : 0u) << nome;
        // Answering no lets the caller go on but saves nothing, so the work still counts as
        // changed.
        const bool salvo = c.resposta == Resposta::sim && c.prossegue;
        EXPECT_EQ(principal.alterado(), !salvo) << nome;
        EXPECT_EQ(ficha.valor("n_certificado"), QString::fromStdString(nome))
            << "the question clears nothing";
        if (salvo) {
            EXPECT_TRUE(ler_arquivo(*c.arquivo).contains(QByteArray::fromStdString(nome))) << nome;
        }
        // Back to unsaved for the next case.
        ficha.definir("resp_tecnico", QString::fromStdString(nome));
    }
}

TEST_F(Sessao, RecentFilesAreTheLastFiveOpenedOrSavedAndAGoneOneLeavesWithAMessage)
{
    EXPECT_TRUE(principal.arquivos_recentes().isEmpty()) << "each test starts with empty settings";
    QSignalSpy avisos(&principal, &Principal::recentes_alterados);
    QStringList salvos;
    for (int i = 1; i <= 6; ++i) {
        salvos << QDir::toNativeSeparators(em(QString("c%1.qpcx").arg(i)));
        // File number i holds certificate number i, so the field shows later which file is open.
        ficha.definir("n_certificado", QString::number(i));
        dialogos.escolher(salvos.last());
        principal.salvar();
    }
    // Newest first and five at most: the sixth save pushes out c1.
    EXPECT_EQ(principal.arquivos_recentes(),
              (QStringList{salvos[5], salvos[4], salvos[3], salvos[2], salvos[1]}));
    EXPECT_EQ(avisos.count(), 6);

    // Opened again: first, and once. A file of another kind is not listed.
    principal.abrir(salvos[2]);
    gravar_atomico(em("outro.json"), R"({"tb": [], "tk_vars": {}})");
    principal.abrir(em("outro.json"));
    // c3 moves to the front instead of appearing twice, and the length stays at five.
    EXPECT_EQ(principal.arquivos_recentes(),
              (QStringList{salvos[2], salvos[5], salvos[4], salvos[3], salvos[1]}));

    // A file that is gone leaves the list with a message naming it; the work stays.
    principal.abrir(salvos[4]);
    // Removed after it was opened, so the file is still listed, now in first place.
    QFile::remove(salvos[4]);
    dialogos.caixas.clear();
    principal.abrir_recente(salvos[4]);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::aviso);
    EXPECT_TRUE(dialogos.caixas[0].texto.contains(salvos[4])) << dialogos.caixas[0].texto.toStdString();
    // Still the contents of c5, whose file is gone: the failed Open did not clear the session.
    EXPECT_EQ(ficha.valor("n_certificado"), "5");
    EXPECT_FALSE(principal.arquivos_recentes().contains(salvos[4]));
    // The list shrinks from five to four; c1, pushed out earlier, does not come back.
    EXPECT_EQ(principal.arquivos_recentes().size(), 4);

    // Picking one goes through the unsaved-work question.
    ficha.definir("n_certificado", "não salvo");
    dialogos.caixas.clear();
    principal.abrir_recente(salvos[1]); // scripted default: Cancelar
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::pergunta_sim_nao_cancelar);
    // The file exists, but cancelling the question keeps the unsaved number.
    EXPECT_EQ(ficha.valor("n_certificado"), "não salvo");
    dialogos.responder(Resposta::nao);
    principal.abrir_recente(salvos[1]);
    EXPECT_EQ(ficha.valor("n_certificado"), "2");
    EXPECT_EQ(nome_arquivo.texto(), salvos[1]);
    EXPECT_EQ(principal.arquivos_recentes().first(), salvos[1]);
}
