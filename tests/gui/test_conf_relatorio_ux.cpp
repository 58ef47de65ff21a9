/*
 * Exercises the report settings dialog through mouse and keyboard, and checks the config.json it
 * leaves in a temporary installation folder. A test usually writes a starting file, opens the
 * dialog with abrir(), edits through the widgets found by w(), presses a button, and waits for
 * fechou() before it reads the result, either as raw JSON or through the reader the certificate
 * uses. Two rules run through the cases: what the user did not edit is written back unchanged even
 * where a widget cannot show it, and a failed or abandoned save leaves the file alone. Message
 * boxes and choosers are scripted, as their answers must be queued before the click that needs
 * them.
 */
#include "certificate/conf_relatorio.h"
#include "certificate_ux/conf_relatorio_ux.h"
#include "core/arquivos.h"
#include "support/dialogos_roteirizados.h"
#include "support/imagens.h"
#include "support/interacao.h"
#include "widgets/glifos.h"
#include "widgets/interruptor.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace qpc;
using teste::apagada;
using teste::digitar;
using teste::png;

namespace {

// The whole file as the dialog writes it, every member at its default.
json configuracoes_padrao_json()
{
    // Built from the same key lists the tests loop over, so a key added there is expected in the
    // file too, with no change here.
    json vars = json::object();
    for (const ChaveConfiguracao& k : chaves_variaveis())
        vars[k.chave.toStdString()] = k.padrao;
    json textos = json::object();
    for (const QString& k : chaves_textos())
        textos[k.toStdString()] = "";
    return json{{"img_base64", ""}, {"tk_vars", vars}, {"tk_scrolled_txts", textos}};
}

// Holds at most one dialog at a time over a shown parent window. The pointer is a QPointer because
// the dialog is deleted when it closes: it then turns null by itself instead of dangling.
class DialogoConfiguracoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        tema = aplicar_tema();
        principal.show();
    }
    // Needed when a test ends with the dialog still open, as after a failed assertion. If the
    // dialog is already gone the pointer is null, and deleting null does nothing.
    void TearDown() override { delete janela.data(); }

    // The trailing slash is part of the value, because file names are appended to it directly.
    QString instalacao() const { return QDir(pasta.path()).absolutePath() + "/"; }
    QString config() const { return instalacao() + "config.json"; }
    // Uses the program's own serializer, so a starting file has the same layout as a saved one and
    // the two can be compared byte for byte.
    void escrever(const json& objeto) const { gravar_atomico(config(), serializar_configuracoes(objeto)); }
    json salvo() const { return json::parse(ler_arquivo(config()).toStdString()); }

    // With no argument the dialog works on the temporary folder. Another folder, also ending in a
    // slash, can be given to provoke a failed save.
    void abrir(const QString& outra_instalacao = {})
    {
        janela = new Relatorio_ux(&principal, outra_instalacao.isEmpty() ? instalacao() : outra_instalacao);
        // Typing reaches a focused field only in the active window, as on a desktop.
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
    bool fechou() { return apagada(janela); }

    // Finds a child by object name and type. A missing widget is reported with ADD_FAILURE and
    // null is returned, because gtest's fatal assertions work only in functions that return void.
    template <class T> T* w(const QString& nome)
    {
        T* achado = janela ? janela->findChild<T*>(nome) : nullptr;
        if (!achado)
            ADD_FAILURE() << "sem o widget " << nome.toStdString();
        return achado;
    }
    void clicar(QWidget* alvo) { teste::clicar(alvo); }
    void clicar(const QString& texto) { clicar(teste::botao(janela, texto)); }
    // Clicks the tab itself instead of setting the index. Widgets on a page that is not current
    // are hidden, so a test must switch to their page before it clicks them.
    void aba(int i)
    {
        QTabBar* barra = janela->notebook()->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        ASSERT_EQ(janela->notebook()->currentIndex(), i);
    }
    // The click gives the field the focus. The text is then typed into what is already there, and
    // nothing is cleared first.
    void escrever_em(QWidget* campo, const QString& texto)
    {
        clicar(campo);
        digitar(campo, texto);
    }

    teste::DialogosRoteirizados dialogos;
    QTemporaryDir pasta;
    DefinicaoTema tema;
    QWidget principal;
    QPointer<Relatorio_ux> janela;
};

} // namespace

TEST_F(DialogoConfiguracoes, OpeningWithoutAFileWarnsShowsTheDefaultsAndSaveCreatesIt)
{
    abrir();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::aviso);
    // The owner is the dialog and not the main window, so the warning comes up over the window it
    // is about.
    EXPECT_EQ(dialogos.caixas[0].dono, janela.data());
    EXPECT_EQ(dialogos.caixas[0].titulo, "");
    EXPECT_EQ(dialogos.caixas[0].texto, "Arquivo não encontrado: config.json");

    EXPECT_EQ(janela->windowTitle(), glifo(0xE115) + " Configurações de Relatório");
    EXPECT_TRUE(janela->isWindow());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), janela.data());
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize()) << "not resizable";
    const QStringList abas = {glifo(0xE136) + " Emissor", glifo(0xE292) + " Manômetro de pressão",
                              glifo(0xE292) + " Transmissor de pressão",
                              glifo(0xE115) + " Outras configurações"};
    ASSERT_EQ(janela->notebook()->count(), abas.size());
    for (int i = 0; i < abas.size(); ++i)
        EXPECT_EQ(janela->notebook()->tabText(i), abas[i]);
    EXPECT_EQ(janela->notebook()->currentIndex(), 0);

    EXPECT_EQ(w<QComboBox>("titulo_txt")->currentText(), "Certificado de Calibração");
    EXPECT_EQ(w<QComboBox>("tam_txt")->currentText(), "22");
    for (const char* k : {"nome_emissor", "end_emissor", "info1", "info2", "pasta"})
        EXPECT_EQ(w<QLineEdit>(k)->text(), "") << k;
    for (const ChaveConfiguracao& k : chaves_variaveis())
        if (k.tipo == TipoConfiguracao::flag) {
            // The flags are a mix of check boxes and Interruptor switches. Looking them up as
            // QAbstractButton, their common base, lets one loop cover both.
            auto* marca = w<QAbstractButton>(k.chave);
            EXPECT_TRUE(marca && !marca->isChecked()) << k.chave.toStdString();
        }
    for (const QString& k : chaves_textos())
        EXPECT_EQ(w<QPlainTextEdit>(k)->toPlainText(), "") << k.toStdString();
    EXPECT_TRUE(w<QLabel>("frm_img")->pixmap().isNull());
    EXPECT_EQ(w<Interruptor>("chk_pasta")->cor_ligado().name(), tema.cor("success").name());
    EXPECT_FALSE(QFile::exists(config())) << "opening writes nothing";

    clicar("Salvar");
    EXPECT_TRUE(fechou());
    // The file must hold the complete set of members although nothing was edited. The comparison
    // is between parsed JSON, so layout does not matter here.
    EXPECT_EQ(salvo(), configuracoes_padrao_json());
    EXPECT_EQ(dialogos.caixas.size(), 1u);
}

TEST_F(DialogoConfiguracoes, EditsReachTheFileAsTheComposerReadsThem)
{
    abrir();
    escrever_em(w<QLineEdit>("nome_emissor"), "Laboratório Ação");

    aba(1);
    auto* procedimento = w<QPlainTextEdit>("man_proc_txts");
    escrever_em(procedimento, "linha 1");
    // Return starts a new paragraph, while Shift+Return inserts a line separator (U+2028) in the
    // same one. Both have to reach the file as a plain "\n", which gives "linha 1\nlinha 2\n".
    QTest::keyClick(procedimento, Qt::Key_Return);
    digitar(procedimento, "linha 2");
    QTest::keyClick(procedimento, Qt::Key_Return, Qt::ShiftModifier);
    aba(2);
    escrever_em(w<QPlainTextEdit>("tr_nts_txts"), "nota");

    aba(3);
    auto* titulo = w<QComboBox>("titulo_txt");
    clicar(titulo->lineEdit());
    // Selecting the old title first makes the typing replace it. The new text is also the
    // beginning of a list entry, so this shows that completion does not extend what was typed:
    // exactly "Relatório" is saved.
    QTest::keyClick(titulo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    digitar(titulo->lineEdit(), "Relatório"); // the start of a choice
    auto* tamanho = w<QComboBox>("tam_txt");
    // Each press moves one entry down the list, so two presses lead from the default 22 to the 26
    // expected below.
    QTest::keyClick(tamanho, Qt::Key_Down);
    QTest::keyClick(tamanho, Qt::Key_Down);
    // chk_20ma is listed twice on purpose: it is switched on and off again, and must be saved as
    // 0.
    for (const char* k : {"chk_cli", "chk_pasta", "chk_20ma", "chk_20ma"})
        clicar(w<QAbstractButton>(k));

    clicar("Salvar");
    ASSERT_TRUE(fechou());
    ASSERT_EQ(dialogos.caixas.size(), 1u) << "only the missing-file warning";
    // Read back with the certificate's own reader, so the test covers what the composer will get
    // and not just what the dialog wrote.
    const ConfiguracoesCertificado c = ler_configuracoes_certificado(instalacao(), nullptr);
    EXPECT_EQ(c.texto("nome_emissor"), "Laboratório Ação");
    EXPECT_EQ(c.texto_padrao("man_proc_txts"), "linha 1\nlinha 2\n")
        << "a typed final line break stays; Shift+Enter is a plain one too";
    EXPECT_EQ(c.texto_padrao("tr_nts_txts"), "nota");
    EXPECT_EQ(c.texto_padrao("man_nts_txts"), "");
    EXPECT_EQ(c.texto("titulo_txt"), "Relatório");
    EXPECT_EQ(c.tam_txt(), 26);
    for (const ChaveConfiguracao& k : chaves_variaveis())
        if (k.tipo == TipoConfiguracao::flag) {
            EXPECT_EQ(c.flag(k.chave), k.chave == "chk_cli" || k.chave == "chk_pasta")
                << k.chave.toStdString();
        }
    // Flags are stored as the numbers 1 and 0. A JSON true would not compare equal to 1.
    EXPECT_EQ(salvo()["tk_vars"]["chk_cli"], 1);
    EXPECT_EQ(salvo()["tk_vars"]["chk_20ma"], 0);
}

TEST_F(DialogoConfiguracoes, SavingWithoutEditsWritesTheSameFile)
{
    // Values the widgets cannot show as they are, and texts the editor's
    // plain-text view would change.
    json arquivo = configuracoes_padrao_json();
    // Each value below is one that a widget shows differently or not at all: a title typed by
    // hand, a size the list does not offer, and a flag of 2 that can only look switched on.
    arquivo["img_base64"] = png(QSize(7, 5)).toBase64().toStdString();
    arquivo["tk_vars"]["titulo_txt"] = "Título à mão";
    arquivo["tk_vars"]["tam_txt"] = 23;
    arquivo["tk_vars"]["pasta"] = "C:\\Relatórios\\";
    arquivo["tk_vars"]["chk_cli"] = 2;
    arquivo["tk_vars"]["chk_tag"] = 1;
    // Reading a QPlainTextEdit as plain text turns a no-break space into an ordinary one and
    // U+2028 into a line break, and "\r\n" does not survive either. An untouched text must
    // therefore be saved from the original value and not from the widget. The tags stay literal
    // text.
    arquivo["tk_scrolled_txts"]["man_proc_txts"] = "20\u00a0°C e <b>negrito</b>";
    arquivo["tk_scrolled_txts"]["man_res1_txts"] = "quebra\u2028de linha";
    arquivo["tk_scrolled_txts"]["tr_nts_txts"] = "\n\nfim\n";
    arquivo["tk_scrolled_txts"]["tr_proc_txts"] = "linha 1\r\nlinha 2\r\n";
    escrever(arquivo);
    const QByteArray antes = ler_arquivo(config());

    abrir();
    ASSERT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(w<QLabel>("frm_img")->pixmap().size(), QSize(7, 5));
    EXPECT_EQ(w<QComboBox>("titulo_txt")->currentText(), "Título à mão");
    auto* tamanho = w<QComboBox>("tam_txt");
    // 23 is not in the list, so nothing is selected and the value is shown as placeholder text.
    // Saving has to take it from the file, since the selection is empty.
    EXPECT_EQ(tamanho->currentIndex(), -1);
    EXPECT_EQ(tamanho->placeholderText(), "23");
    EXPECT_TRUE(w<QAbstractButton>("chk_cli")->isChecked());
    EXPECT_EQ(w<QLineEdit>("pasta")->text(), "C:\\Relatórios\\");

    clicar("Salvar");
    ASSERT_TRUE(fechou());
    // Bytes are compared, not parsed JSON, so a change in member order or layout would fail as
    // well.
    EXPECT_EQ(ler_arquivo(config()).toStdString(), antes.toStdString());
}

TEST_F(DialogoConfiguracoes, AFlagThatIsNoNumberIsSavedAsItShows)
{
    struct Caso {
        json valor;
        int salvo;
    };
    // Text counts as on when it is not empty, so even "0" becomes 1. Numbers count as on when they
    // are not zero, so 0.5 gives 1 and 0.0 gives 0. 5000000000 does not fit in 32 bits and is also
    // saved as 1, unlike the small whole number 2, which the test above keeps.
    const Caso casos[] = {{"sim", 1}, {"0", 1}, {true, 1}, {false, 0}, {0.5, 1}, {0.0, 0}, {5000000000LL, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.dump());
        json arquivo = configuracoes_padrao_json();
        arquivo["tk_vars"]["chk_notas"] = c.valor;
        escrever(arquivo);
        abrir();
        EXPECT_EQ(w<QAbstractButton>("chk_notas")->isChecked(), c.salvo == 1);
        clicar("Salvar");
        ASSERT_TRUE(fechou());
        EXPECT_TRUE(dialogos.caixas.empty());
        // The saved number has to agree with the state the check box showed, although nobody
        // clicked it.
        EXPECT_EQ(salvo()["tk_vars"]["chk_notas"], c.salvo);
    }
}

TEST_F(DialogoConfiguracoes, LeavingWithoutSavingKeepsTheFile)
{
    json arquivo = configuracoes_padrao_json();
    arquivo["img_base64"] = png(QSize(3, 3)).toBase64().toStdString();
    arquivo["tk_vars"]["nome_emissor"] = "Antigo";
    escrever(arquivo);
    const QByteArray antes = ler_arquivo(config());
    struct Caso {
        const char* nome;
        bool pelo_botao; // else the window's own close button
    };
    // Both ways out run against the same file. The second round can start from it because the
    // first must not have changed it.
    for (const Caso& c : {Caso{"Sair", true}, Caso{"fechar a janela", false}}) {
        SCOPED_TRACE(c.nome);
        abrir();
        escrever_em(w<QLineEdit>("nome_emissor"), " novo");
        // A logo removal is held in the dialog just like a text edit: the preview empties at once,
        // but the file changes only on saving.
        clicar("Remover logo");
        EXPECT_TRUE(w<QLabel>("frm_img")->pixmap().isNull());
        if (c.pelo_botao)
            clicar("Sair");
        else
            janela->close();
        EXPECT_TRUE(fechou());
        EXPECT_EQ(ler_arquivo(config()).toStdString(), antes.toStdString());
    }
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(DialogoConfiguracoes, LogoButtonsGoThroughTheImageChooser)
{
    QTemporaryDir imagens;
    const QString bom = imagens.filePath("logo.png"), ruim = imagens.filePath("ruim.png");
    const QByteArray bytes = png(QSize(7, 5));
    gravar_atomico(bom, bytes);
    // The name ends in .png but the content is plain text, so the file passes the chooser's filter
    // and fails only when it is decoded.
    gravar_atomico(ruim, "isto não é uma imagem");
    escrever(configuracoes_padrao_json());

    abrir();
    auto* rotulo = w<QLabel>("frm_img");
    dialogos.escolher(bom);
    clicar("+ Adicionar logo");
    ASSERT_EQ(dialogos.escolhas.size(), 1u);
    EXPECT_EQ(dialogos.escolhas[0].tipo, teste::EscolhaMostrada::abrir);
    EXPECT_EQ(dialogos.escolhas[0].dono, janela.data());
    EXPECT_EQ(dialogos.escolhas[0].titulo, "Selecione a imagem");
    ASSERT_EQ(dialogos.escolhas[0].filtros.size(), 1);
    EXPECT_EQ(dialogos.escolhas[0].filtros[0].descricao, "PNG");
    EXPECT_EQ(dialogos.escolhas[0].filtros[0].padrao, "*.png");
    EXPECT_EQ(rotulo->pixmap().size(), QSize(7, 5));

    dialogos.escolher(ruim);
    clicar("+ Adicionar logo");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
    EXPECT_EQ(dialogos.caixas[0].titulo, "");
    // An empty optional is a cancelled chooser. Unlike the bad file it raises no box, and both
    // leave the earlier logo in place.
    dialogos.escolher(std::nullopt);
    clicar("+ Adicionar logo");
    EXPECT_EQ(rotulo->pixmap().size(), QSize(7, 5)) << "a bad file or a cancel keeps the logo";
    clicar("Salvar");
    ASSERT_TRUE(fechou());
    // The file's own bytes are stored in Base64. Encoding the shown picture again could give
    // different bytes for the same image.
    EXPECT_EQ(salvo()["img_base64"], bytes.toBase64().toStdString());

    abrir();
    EXPECT_EQ(w<QLabel>("frm_img")->pixmap().size(), QSize(7, 5));
    clicar("Remover logo");
    EXPECT_TRUE(w<QLabel>("frm_img")->pixmap().isNull());
    clicar("Salvar");
    ASSERT_TRUE(fechou());
    EXPECT_EQ(salvo()["img_base64"], "");
    // An empty img_base64 is read as having no logo at all, not as a broken image.
    EXPECT_FALSE(ler_configuracoes_certificado(instalacao(), nullptr).logo);
}

TEST_F(DialogoConfiguracoes, FolderChooserSetsPasta)
{
    struct Caso {
        std::optional<QString> escolhida;
        QString esperada;
    };
    // The chosen path is stored as it comes, with no slash added. A cancelled chooser keeps
    // "antiga/", which must not be blanked.
    const Caso casos[] = {{QString("/relatórios/novos"), "/relatórios/novos"}, {std::nullopt, "antiga/"}};
    for (const Caso& c : casos) {
        json arquivo = configuracoes_padrao_json();
        arquivo["tk_vars"]["pasta"] = "antiga/";
        escrever(arquivo);
        // Choosers recorded in the previous round are dropped, so that entry 0 belongs to this
        // one.
        dialogos.escolhas.clear();
        abrir();
        aba(3);
        dialogos.escolher(c.escolhida);
        clicar("Alterar");
        ASSERT_EQ(dialogos.escolhas.size(), 1u);
        EXPECT_EQ(dialogos.escolhas[0].tipo, teste::EscolhaMostrada::pasta);
        EXPECT_EQ(dialogos.escolhas[0].dono, janela.data());
        EXPECT_EQ(w<QLineEdit>("pasta")->text(), c.esperada);
        clicar("Salvar");
        ASSERT_TRUE(fechou());
        EXPECT_EQ(salvo()["tk_vars"]["pasta"], c.esperada.toStdString());
    }
}

TEST_F(DialogoConfiguracoes, FailedSaveKeepsTheDialogOpenWithItsEdits)
{
    // The folder does not exist yet, so opening brings the missing-file warning, which is cleared
    // below, and saving fails until the folder is made.
    const QString falta = instalacao() + "ainda_nao/";
    abrir(falta);
    dialogos.caixas.clear();
    escrever_em(w<QLineEdit>("nome_emissor"), "Emissor");
    clicar("Salvar");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::erro);
    EXPECT_EQ(dialogos.caixas[0].dono, janela.data());
    EXPECT_EQ(dialogos.caixas[0].titulo, "Erro ao salvar as configurações");
    EXPECT_FALSE(dialogos.caixas[0].texto.isEmpty());
    // A fatal check, because the lines after it use the dialog and janela would be null if it had
    // closed.
    ASSERT_FALSE(fechou());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(w<QLineEdit>("nome_emissor")->text(), "Emissor");

    // With the folder in place, the same dialog is saved again without retyping. The edit must
    // have outlived the failed attempt.
    ASSERT_TRUE(QDir().mkpath(falta));
    clicar("Salvar");
    EXPECT_TRUE(fechou());
    EXPECT_EQ(ler_configuracoes_certificado(falta, nullptr).texto("nome_emissor"), "Emissor");
}

TEST_F(DialogoConfiguracoes, SaveNamesTheCharactersTheCertificateCannotPrintAndSavesAllTheSame)
{
    escrever(configuracoes_padrao_json());
    abrir();
    dialogos.caixas.clear();
    escrever_em(w<QLineEdit>("nome_emissor"), "Lab Ω → 1");
    // These characters must not be reported, among them both forms of mu, the micro sign and the
    // Greek letter. Ω and → in the other field must be.
    escrever_em(w<QLineEdit>("info1"), "µ e μ, ±, °");
    clicar("Salvar");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, TipoCaixa::aviso);
    // Checked before fechou(), because janela turns null once the dialog is deleted and the owner
    // could no longer be compared.
    EXPECT_EQ(dialogos.caixas[0].dono, janela.data());
    EXPECT_EQ(dialogos.caixas[0].titulo, "Caracteres que o certificado não imprime");
    EXPECT_TRUE(dialogos.caixas[0].texto.contains("(nome_emissor) tem \"Ω\", \"→\", que sai como \"?\""))
        << dialogos.caixas[0].texto.toStdString();
    EXPECT_FALSE(dialogos.caixas[0].texto.contains("info1"));
    ASSERT_TRUE(fechou());
    // The warning does not alter the data: the file keeps Ω and →, and the "?" appears only in the
    // printed certificate.
    EXPECT_EQ(salvo()["tk_vars"]["nome_emissor"], "Lab Ω → 1");
}

TEST_F(DialogoConfiguracoes, TheItemsOfIso17025HaveAGroupOfTheirOwn)
{
    abrir();
    aba(3);
    auto* grupo = w<QGroupBox>("itens_iso17025");
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), "Itens da ISO/IEC 17025");
    QStringList marcas;
    // Name and caption are joined into one string, so a single list comparison checks the set of
    // boxes, their captions and their order.
    for (QCheckBox* c : grupo->findChildren<QCheckBox*>())
        marcas << c->objectName() + "=" + c->text();
    EXPECT_EQ(marcas, (QStringList{"chk_local=Local da Calibração", "chk_recebimento=Data de Recebimento",
                                   "chk_condicao=Condição no Recebimento", "chk_telefone=Telefone do Cliente",
                                   "chk_email=E-mail do Cliente", "chk_temperatura=Temperatura Ambiente",
                                   "chk_umidade=Umidade Relativa"}));
    // Not also in the certificate grid.
    QGroupBox* mostrar = nullptr;
    for (QGroupBox* g : janela->findChildren<QGroupBox*>())
        if (g->title() == "Mostrar no Certificado")
            mostrar = g;
    ASSERT_NE(mostrar, nullptr);
    // The "=" closes the name in the search, so a name that is merely the beginning of another,
    // longer one does not count as a match.
    for (QCheckBox* c : mostrar->findChildren<QCheckBox*>())
        EXPECT_FALSE(marcas.join(' ').contains(c->objectName() + "=")) << c->objectName().toStdString();
    EXPECT_TRUE(grupo->isVisible());

    // Two boxes are switched on and chk_umidade is left alone, which shows that each box writes
    // its own key and does not act for the whole group.
    clicar(w<QAbstractButton>("chk_temperatura"));
    clicar(w<QAbstractButton>("chk_local"));
    clicar("Salvar");
    ASSERT_TRUE(fechou());
    const ConfiguracoesCertificado c = ler_configuracoes_certificado(instalacao(), nullptr);
    EXPECT_TRUE(c.flag("chk_temperatura"));
    EXPECT_TRUE(c.flag("chk_local"));
    EXPECT_FALSE(c.flag("chk_umidade"));
}
