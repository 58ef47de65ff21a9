/*
 * Drives the main window's new, open and save commands from end to end, against real files in a
 * temporary folder. The fixture builds a window with a fixed clock and scripted dialogs: a test
 * queues answers with responder() and paths with escolher() before it calls a command, then reads
 * the recorded boxes and choosers. The checks cover the form, the table, the file name field and
 * the bytes on disk together, because a failed or cancelled command must leave them as they were.
 * Starting with a path on the command line needs windows built in other ways, so that test stands
 * outside the fixture.
 */
#include "app/opener.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "support/dialogos_roteirizados.h"
#include "support/disco_cheio.h"
#include "support/relogio_fixo.h"
#include "widgets/util_ux.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;

namespace {

class ComandosArquivo : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<QWidget>();
        // The window is a child of root, which deletes it. The ux member is a plain pointer for
        // access and must not be deleted separately.
        ux = new Principal_ux(root.get(), aplicar_tema());
        ASSERT_TRUE(pasta.isValid());
    }

    Principal& principal() { return ux->principal(); }
    FichaCalibracao& ficha() { return ux->ficha(); }
    ModeloResultados& tabela() { return ux->resultados(); }
    QString nome_arq() { return ux->nome_arquivo().texto(); }
    QString em(const QString& nome) { return pasta.filePath(nome); }

    // Puts two form values and two rows on screen, which also marks the work as changed. The rows
    // differ on purpose: the first holds decimals and the second whole numbers, and the two kinds
    // are written differently to the file. Rows are appended, so calling this twice without
    // clearing gives four.
    void trabalho_na_tela()
    {
        ficha().definir("nome_cliente", "Cliente A");
        ficha().definir("unidade", "bar");
        tabela().adicionar_linha({"1.000", "1.003", "0.003", ""});
        tabela().adicionar_linha({"1000", "1003", "3", ""});
    }

    void escrever(const QString& nome, const QByteArray& dados) { gravar_atomico(em(nome), dados); }

    teste::RelogioFixo relogio{QDateTime(QDate(2026, 8, 15), QTime(10, 0))};
    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    std::unique_ptr<QWidget> root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(ComandosArquivo, StartSetsTodaysDatesAndNothingElse)
{
    EXPECT_EQ(ficha().valor("data_calibracao"), "15/08/2026");
    EXPECT_EQ(ficha().valor("data_emissao"), "15/08/2026");
    // Dates filled in at the start do not count as data, otherwise an untouched window would
    // already seem to hold work.
    EXPECT_FALSE(principal().ha_dados());
}

TEST_F(ComandosArquivo, HasDataCountsEveryKeyButTheDatesAndAnyRow)
{
    struct Caso {
        const char* chave;
        const char* valor;
        bool esperado;
    };
    // Each case sets one key on a cleared form. A date does not count even when it differs from
    // today's, while a single space in nome_cliente does, so values are not trimmed before the
    // test.
    const Caso casos[] = {
        {"data_calibracao", "01/01/2020", false},
        {"nome_cliente", " ", true},
        {"mem_selecionada", "MEM2", true},
        {"logo", "x", true},
    };
    for (const Caso& c : casos) {
        principal().limpar_dados();
        ficha().definir(c.chave, c.valor);
        EXPECT_EQ(principal().ha_dados(), c.esperado) << c.chave;
    }
    principal().limpar_dados();
    // A row counts by being there, not by its content: four empty cells are enough.
    tabela().adicionar_linha({"", "", "", ""});
    EXPECT_TRUE(principal().ha_dados());
}

TEST_F(ComandosArquivo, SaveThenOpenGivesBackTheSameWork)
{
    trabalho_na_tela();
    // This key has no field on screen, so its value can survive the round trip only if the form
    // keeps it and the file carries it.
    ficha().definir("tipo_instrumento", "guardado sem campo");
    dialogos.escolher(em("cal.qpcx"));
    principal().salvar();
    ASSERT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
    ASSERT_EQ(dialogos.escolhas.size(), 1u);
    EXPECT_EQ(dialogos.escolhas[0].filtros.size(), 1);
    EXPECT_EQ(dialogos.escolhas[0].filtros[0].descricao, "Arquivo QPC80");
    EXPECT_EQ(dialogos.escolhas[0].filtros[0].padrao, "*.qpcx");
    // After a save the field shows the path with the platform's own separators. After abrir() with
    // a path, further down, it shows that path just as it was passed.
    EXPECT_EQ(nome_arq(), QDir::toNativeSeparators(em("cal.qpcx")));

    const QByteArray texto = ler_arquivo(em("cal.qpcx"));
    EXPECT_TRUE(texto.contains("\"1.003\",")) << "decimal cells stay strings";
    // The twelve spaces are the indentation of a cell: object, tb and row are three levels of four
    // spaces each. The cell typed as "1003" has no quotes here, yet it must come back from the
    // file as the text "1003".
    EXPECT_TRUE(texto.contains("            1003,\n")) << "whole numbers become numbers";

    principal().novo(); // just saved: nothing to ask
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(tabela().numero_linhas(), 0);
    principal().abrir(em("cal.qpcx"));
    EXPECT_EQ(ficha().valor("nome_cliente"), "Cliente A");
    EXPECT_EQ(ficha().valor("tipo_instrumento"), "guardado sem campo");
    EXPECT_EQ(ficha().valor("data_emissao"), "15/08/2026");
    ASSERT_EQ(tabela().numero_linhas(), 2);
    EXPECT_EQ(tabela().textos_linha(0), (QStringList{"1.000", "1.003", "0.003", ""}));
    EXPECT_EQ(tabela().textos_linha(1), (QStringList{"1000", "1003", "3", ""}));
    EXPECT_EQ(nome_arq(), em("cal.qpcx"));
}

TEST_F(ComandosArquivo, OpenTakesOnlyWhatTheFileNamesAndSkipsUnknownMembers)
{
    // The file names one known key, unidade, and one the form does not have, extra.
    escrever("parcial.qpcx", R"({"tb": [], "tk_vars": {"unidade": "psi", "extra": "x"}})");
    principal().abrir(em("parcial.qpcx"));
    ASSERT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(ficha().valor("unidade"), "psi");
    // Opening empties the keys that the file leaves out. The date set at the start is therefore
    // gone, and nothing puts today's date back.
    EXPECT_EQ(ficha().valor("data_calibracao"), "") << "dates are not reset to today";

    dialogos.escolher(em("regravado.qpcx"));
    principal().salvar();
    EXPECT_FALSE(ler_arquivo(em("regravado.qpcx")).contains("extra"));
}

TEST_F(ComandosArquivo, BrokenOrMissingFileKeepsTheWorkOnScreen)
{
    // The files fail at different depths: JSON cut short, an object where a cell belongs, a list
    // where tk_vars must be an object, and a byte sequence that is not UTF-8 (0xE9 followed by a
    // quote). The last three parse as far as their structure goes, or nearly so, which is why they
    // must be checked before the screen is touched.
    escrever("invalido.qpcx", "{\"tb\": [");
    escrever("forma.qpcx", R"({"tb": [[{"a": 1}]], "tk_vars": {}})");
    escrever("lista.qpcx", R"({"tb": [], "tk_vars": []})");
    escrever("latin1.qpcx", "{\"tb\": [], \"tk_vars\": {\"unidade\": \"\xe9\"}}");
    struct Caso {
        QString arquivo;
        QString titulo;
        QString texto; // empty: any clear text
    };
    // A missing file and broken JSON have fixed texts and no title. For the other failures the
    // title is fixed and the text merely has to be there.
    const Caso casos[] = {
        {"nao_existe.qpcx", "", "Arquivo não encontrado: " + QDir::toNativeSeparators(em("nao_existe.qpcx"))},
        {"invalido.qpcx", "", "Erro ao decodificar o arquivo"},
        {"forma.qpcx", "Erro ao abrir o arquivo", ""},
        {"lista.qpcx", "Erro ao abrir o arquivo", ""},
        {"latin1.qpcx", "Erro ao abrir o arquivo", ""},
    };
    trabalho_na_tela();
    ux->nome_arquivo().definir("anterior.qpcx");
    for (const Caso& c : casos) {
        dialogos.caixas.clear();
        dialogos.responder(Resposta::nao); // not saved first: the failure alone keeps the work
        principal().abrir(em(c.arquivo));
        // Two boxes are expected: the question about unsaved work, answered with No, and then the
        // error. The question returns in each round because a failed open leaves the changed mark
        // set.
        ASSERT_EQ(dialogos.caixas.size(), 2u) << c.arquivo.toStdString();
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::pergunta_sim_nao_cancelar);
        EXPECT_EQ(dialogos.caixas[1].tipo, TipoCaixa::erro);
        EXPECT_EQ(dialogos.caixas[1].titulo, c.titulo);
        if (!c.texto.isEmpty())
            EXPECT_EQ(dialogos.caixas[1].texto, c.texto);
        else
            EXPECT_FALSE(dialogos.caixas[1].texto.isEmpty());
        EXPECT_TRUE(principal().alterado()) << "the work on screen is still unsaved";
        EXPECT_EQ(ficha().valor("nome_cliente"), "Cliente A") << c.arquivo.toStdString();
        EXPECT_EQ(ficha().valor("data_calibracao"), "15/08/2026");
        EXPECT_EQ(tabela().numero_linhas(), 2);
        EXPECT_EQ(nome_arq(), "anterior.qpcx");
    }
}

TEST_F(ComandosArquivo, FailedSaveKeepsTheOldFileAndTheFileName)
{
    escrever("velho.qpcx", "conteudo antigo");
    trabalho_na_tela();
    ux->nome_arquivo().definir("velho.qpcx");

    // A path in a missing folder cannot be created; a folder in place of the
    // file cannot be replaced.
    QDir(pasta.path()).mkdir("sou_pasta.qpcx");
    // The field keeps velho.qpcx in both rounds, so the new name may be shown only after the write
    // has succeeded.
    for (const QString& alvo : {em("falta/novo.qpcx"), em("sou_pasta.qpcx")}) {
        dialogos.caixas.clear();
        dialogos.escolher(alvo);
        principal().salvar();
        ASSERT_EQ(dialogos.caixas.size(), 1u) << alvo.toStdString();
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
        EXPECT_EQ(dialogos.caixas[0].titulo, "Erro ao salvar as configurações");
        EXPECT_FALSE(dialogos.caixas[0].texto.isEmpty());
        EXPECT_EQ(nome_arq(), "velho.qpcx");
    }
    EXPECT_EQ(ler_arquivo(em("velho.qpcx")), "conteudo antigo");
    // QDir::Files leaves folders out, so sou_pasta.qpcx is not in the list. A temporary file left
    // behind by a failed write would be.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"velho.qpcx"}) << "no temporary left";

#ifdef Q_OS_UNIX
    // The disk fills up while the old file itself is being replaced.
    dialogos.caixas.clear();
    dialogos.escolher(em("velho.qpcx"));
    {
        // The inner block limits the full disk to the save itself. The checks that follow, and the
        // reading of the old file, run after it has ended.
        teste::DiscoCheio cheio;
        principal().salvar();
    }
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Erro ao salvar as configurações");
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith("[Errno ")) << dialogos.caixas[0].texto.toStdString();
    EXPECT_EQ(nome_arq(), "velho.qpcx");
    EXPECT_EQ(ler_arquivo(em("velho.qpcx")), "conteudo antigo");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"velho.qpcx"}) << "no temporary left";
#endif
}

TEST_F(ComandosArquivo, ValuesLongerThanALineEditHoldsSurviveOpenAndSave)
{
    // QLineEdit's default maximum is 32,767 characters.
    const QString longo = QString(40000, 'x') + "fim";
    // The value is 40,003 characters long, past the limit of a line edit. The ending "fim" would
    // be the first part lost if the value passed through the widget and was cut.
    escrever("longo.qpcx", "{\"tb\": [], \"tk_vars\": {\"nome_cliente\": \"" + longo.toLatin1() + "\"}}");
    principal().abrir(em("longo.qpcx"));
    ASSERT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(ficha().valor("nome_cliente"), longo);
    dialogos.escolher(em("regravado.qpcx"));
    principal().salvar();
    ASSERT_TRUE(dialogos.caixas.empty());
    EXPECT_TRUE(ler_arquivo(em("regravado.qpcx")).contains("\"" + longo.toLatin1() + "\""));
}

TEST_F(ComandosArquivo, CancellingSaveOrOpenChangesNothing)
{
    trabalho_na_tela();
    ux->nome_arquivo().definir("x.qpcx");
    // No path is scripted in this test, and a chooser without one counts as cancelled. Saving goes
    // straight to its chooser, while opening first asks about the unsaved work.
    principal().salvar();
    dialogos.responder(Resposta::nao);
    principal().abrir();
    EXPECT_EQ(dialogos.escolhas.size(), 2u);
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::pergunta_sim_nao_cancelar)
        << "only the unsaved-work question";
    // Answering No does not drop the work by itself. Since the chooser was then cancelled, the
    // changed mark has to stay, or the next command would discard the work without asking.
    EXPECT_TRUE(principal().alterado());
    EXPECT_EQ(nome_arq(), "x.qpcx");
    EXPECT_EQ(tabela().numero_linhas(), 2);
}

TEST_F(ComandosArquivo, NewAsksOnlyAboutUnsavedChangesAndStopsUnlessTheyAreSavedOrDropped)
{
    principal().novo();
    // A memory picked for a download that brought nothing is no work.
    ficha().definir("mem_selecionada", "MEM1");
    // The same key makes ha_dados() true, yet no question comes. Whether to ask therefore depends
    // on unsaved changes and not on ha_dados().
    principal().novo();
    EXPECT_TRUE(dialogos.caixas.empty()) << "nothing changed: nothing to ask";

    trabalho_na_tela();
    ux->nome_arquivo().definir("x.qpcx");
    // Moving the clock one day on shows later that novo() reads the date anew: the form must then
    // hold 16/08/2026 and not the day the window was built.
    relogio.definir(QDateTime(QDate(2026, 8, 16), QTime(8, 0)));
    struct Caso {
        Resposta resposta;
        bool salvar_cancelado;
        const char* porque;
    };
    // Yes with the Save dialog cancelled, and Cancel: the work stays.
    for (const Caso& c :
         {Caso{Resposta::sim, true, "save cancelled"}, Caso{Resposta::cancelar, false, "cancel"}}) {
        dialogos.caixas.clear();
        dialogos.escolhas.clear();
        dialogos.responder(c.resposta);
        if (c.salvar_cancelado)
            dialogos.escolher(std::nullopt);
        principal().novo();
        ASSERT_EQ(dialogos.caixas.size(), 1u) << c.porque;
        EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::pergunta_sim_nao_cancelar);
        EXPECT_EQ(dialogos.caixas[0].titulo, "");
        EXPECT_EQ(dialogos.caixas[0].texto, "Você deseja salvar esses dados de calibração?");
        // The chooser appears only after Yes. With Cancel the command ends at the question, so no
        // chooser is recorded.
        EXPECT_EQ(dialogos.escolhas.size(), c.salvar_cancelado ? 1u : 0u) << c.porque;
        EXPECT_EQ(tabela().numero_linhas(), 2) << c.porque;
        EXPECT_EQ(ficha().valor("nome_cliente"), "Cliente A") << c.porque;
        EXPECT_EQ(nome_arq(), "x.qpcx") << c.porque;
        EXPECT_TRUE(principal().alterado()) << c.porque;
    }

    // No: the work goes.
    dialogos.responder(Resposta::nao);
    principal().novo();
    EXPECT_FALSE(principal().ha_dados());
    EXPECT_FALSE(principal().alterado());
    EXPECT_EQ(ficha().valor("data_calibracao"), "16/08/2026");
    EXPECT_EQ(nome_arq(), "");

    // Yes and saved: the work is in the file and goes from the screen.
    trabalho_na_tela();
    dialogos.caixas.clear();
    dialogos.responder(Resposta::sim);
    dialogos.escolher(em("salvo.qpcx"));
    // Yes runs the save first and clears the screen only after it has worked. The file must hold
    // the client's name while the table and the file name field are already empty.
    principal().novo();
    EXPECT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_TRUE(ler_arquivo(em("salvo.qpcx")).contains("Cliente A"));
    EXPECT_EQ(tabela().numero_linhas(), 0);
    EXPECT_EQ(nome_arq(), "");
}

TEST_F(ComandosArquivo, NewKeepsTheWorkWhenTheSaveItAskedForFails)
{
    trabalho_na_tela();
    dialogos.responder(Resposta::sim);
    dialogos.escolher(em("falta/x.qpcx"));
    principal().novo();
    // The first box is the question and the second the error from the save. A failed save has to
    // stop novo() just as a cancelled one does, because the work exists nowhere else.
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, "Erro ao salvar as configurações");
    EXPECT_EQ(ficha().valor("nome_cliente"), "Cliente A");
    EXPECT_EQ(tabela().numero_linhas(), 2);
}

TEST(ArquivoNaPartida, PathOnTheCommandLineIsOpenedAfterTodaysDates)
{
    teste::RelogioFixo relogio{QDateTime(QDate(2026, 8, 15), QTime(10, 0))};
    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("c.qpcx");
    gravar_atomico(arquivo, R"({"tb": [["1", "2", "1", ""]], "tk_vars": {"data_emissao": "01/01/2025"}})");

    QWidget root_arquivo;
    auto* com_arquivo = new Principal_ux(&root_arquivo, aplicar_tema(), arquivo);
    // The file is opened from the event loop after construction, so the test has to let events run
    // until the row appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return com_arquivo->resultados().numero_linhas() == 1; }));
    EXPECT_EQ(com_arquivo->ficha().valor("data_emissao"), "01/01/2025");
    EXPECT_EQ(com_arquivo->ficha().valor("data_calibracao"), "") << "the file's dates, not today's";
    EXPECT_EQ(com_arquivo->caixa_nome_arquivo()->text(), arquivo);

    // The box about a missing file comes up over the main window, already on screen.
    bool dono_visivel = false;
    // Visibility is noted at the moment the box is shown. Looking at it after the wait would not
    // prove that the window was there first.
    dialogos.ao_mostrar = [&](const teste::CaixaMostrada& c) { dono_visivel = c.dono->isVisible(); };
    Opener opener(pasta.filePath("falta.qpcx"));
    QWidget* root_falta = opener.construir();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogos.caixas.empty(); }));
    // Later boxes must not overwrite the recorded value, so the hook is removed before anything
    // else is opened.
    dialogos.ao_mostrar = nullptr;
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto,
              "Arquivo não encontrado: " + QDir::toNativeSeparators(pasta.filePath("falta.qpcx")));
    EXPECT_EQ(dialogos.caixas[0].dono, root_falta);
    EXPECT_TRUE(dono_visivel);
    // A failed open leaves the start-up dates in place, whereas the successful one above replaced
    // them with what the file held.
    EXPECT_EQ(root_falta->findChild<Principal_ux*>()->ficha().valor("data_calibracao"), "15/08/2026");

    QWidget root_vazio;
    new Principal_ux(&root_vazio, aplicar_tema(), QString());
    // The two windows before this one asked for no file, so the one chooser recorded belongs to
    // this window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogos.escolhas.empty(); }));
    ASSERT_EQ(dialogos.escolhas.size(), 1u) << "an empty first argument asks for the file";
    EXPECT_EQ(dialogos.escolhas[0].tipo, teste::EscolhaMostrada::abrir);
}
