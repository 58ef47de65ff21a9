/*
 * Checks the main window as a whole: its starting state, the binding between record keys and
 * entries, the memory menu, the F1 dump, the shortcuts, locking, and how the window is built and
 * closed. Most tests change the record through ux->ficha() and look at the widgets, or type into a
 * widget and read the record. Entries are found by object name, which is the key of the record
 * they show. The clock is fixed, so the dates filled in at the start are known.
 */
#include "app/opener.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"
#include "support/relogio_fixo.h"
#include "widgets/entrada_data.h"
#include "widgets/glifos.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace qpc;

namespace {

// Fixture with an active main window and no installation folder set. Activation is awaited because
// focus and window shortcuts depend on it.
class JanelaPrincipal : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<QWidget>();
        ux = new Principal_ux(root.get(), aplicar_tema());
        root->show();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }

    // Every entry bound to `chave` (the date entries through their text field).
    QList<QLineEdit*> campos(const QString& chave) const
    {
        // Entries carry their key as object name. A date entry is a compound widget with that
        // name, so its inner text field is added separately.
        QList<QLineEdit*> r = root->findChildren<QLineEdit*>(chave);
        for (EntradaData* d : root->findChildren<EntradaData*>(chave))
            r << d->campo();
        return r;
    }

    // Focus is granted only in an active window, and possibly later, so the window is activated
    // first and the focus awaited. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void focar(QWidget* w)
    {
        w->activateWindow();
        w->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }));
    }

    // One flag per menu entry, in menu order, so that a whole state compares in one line.
    std::vector<bool> memorias_marcadas() const
    {
        std::vector<bool> r;
        for (QAction* a : ux->menu_memorias()->actions())
            r.push_back(a->isChecked());
        return r;
    }

    teste::RelogioFixo relogio{QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    teste::DialogosRoteirizados dialogos;
    std::unique_ptr<QWidget> root;
    Principal_ux* ux = nullptr;
};

using teste::digitar;

} // namespace

TEST_F(JanelaPrincipal, StartsWithTodaysDatesOnlyAndDisconnected)
{
    // Goes through every key, so a new key that starts with a value fails here unless it is one of
    // the two dates.
    for (const QString& chave : FichaCalibracao::chaves()) {
        const bool data = chave == "data_calibracao" || chave == "data_emissao";
        EXPECT_EQ(ux->ficha().valor(chave), data ? "05/03/2024" : "") << chave.toStdString();
    }
    EXPECT_EQ(campos("data_emissao").value(0)->text(), "05/03/2024");
    EXPECT_EQ(ux->resultados().numero_linhas(), 0);
    EXPECT_TRUE(ux->caixa_nome_arquivo()->text().isEmpty());
    EXPECT_TRUE(ux->caixa_nome_arquivo()->isReadOnly());

    EXPECT_EQ(ux->rotulo_conexao()->text(), glifo(0xE21A) + " Desconectado");
    EXPECT_EQ(ux->rotulo_conexao()->palette().color(QPalette::WindowText), ux->tema().cor("danger"));
    EXPECT_EQ(ux->rotulo_conexao()->palette().color(QPalette::Window), ux->tema().cor("secondary"));
    EXPECT_FALSE(ux->botao_descarregar()->isEnabled());
    EXPECT_TRUE(dialogos.caixas.empty());

    QStringList grupos;
    for (QGroupBox* g : root->findChildren<QGroupBox*>())
        grupos << g->title();
    // Compared as an ordered list: a group that is added, renamed or created in another order
    // fails here.
    EXPECT_EQ(grupos, QStringList({"Certificado", "Dados Obtidos", "Dados do Cliente", "Instrumento",
                                   "Condições da Calibração", "Padrão Utilizado", "Resultados"}));
    EXPECT_EQ(ux->tabela()->model()->headerData(1, Qt::Horizontal).toString(), "Mensurando");
}

TEST_F(JanelaPrincipal, EveryFieldIsBoundToItsKeyBothWays)
{
    // Keys that live only in the record. The loop checks that they have no entry, so giving one of
    // them an entry means taking it off this list.
    const QStringList sem_campo = {"mem_selecionada", "logo",           "tipo_instrumento",    "unidade_inst",
                                   "ponto_decimal",   "modelo_gerador", "contato_pressostato", "memoria"};
    for (const QString& chave : FichaCalibracao::chaves()) {
        const QList<QLineEdit*> ligados = campos(chave);
        if (sem_campo.contains(chave)) {
            EXPECT_TRUE(ligados.isEmpty()) << chave.toStdString();
            continue;
        }
        // The type of instrument is shown in two places, and both must follow the record and each
        // other.
        ASSERT_EQ(ligados.size(), chave == "tipo_inst_calibrado" ? 2 : 1) << chave.toStdString();
        // From record to entry first, with a text that differs for each key, so that an entry
        // bound to the wrong key shows.
        ux->ficha().definir(chave, "código " + chave);
        for (QLineEdit* c : ligados)
            EXPECT_EQ(c->text(), "código " + chave);
        for (QLineEdit* c : ligados) {
            // Then from entry to record, typing into each bound entry in turn and expecting its
            // twin to follow.
            c->clear();
            digitar(c, "Manômetro de pressão");
            EXPECT_EQ(ux->ficha().valor(chave), "Manômetro de pressão") << chave.toStdString();
            for (QLineEdit* outro : ligados)
                EXPECT_EQ(outro->text(), "Manômetro de pressão") << chave.toStdString();
        }
    }
    ux->nome_arquivo().definir("/tmp/a.qpcx");
    EXPECT_EQ(ux->caixa_nome_arquivo()->text(), "/tmp/a.qpcx");
}

TEST_F(JanelaPrincipal, FieldsTheCertificateFollowsWithTheUnitSayToLeaveItOut)
{
    // For these six the certificate prints the unit after the value, so a unit typed here would
    // appear twice.
    const QStringList com_unidade = {"pressao_low", "pressao_high", "faixa_indicacao",
                                     "resolucao",   "4ma",          "20ma"};
    const QString dica = "sem a unidade: o certificado acrescenta a unidade";
    for (const QString& chave : FichaCalibracao::chaves())
        for (QLineEdit* c : campos(chave)) {
            // The others must have an empty placeholder, so a hint that strays to another entry
            // fails as well.
            EXPECT_EQ(c->placeholderText(), com_unidade.contains(chave) ? dica : QString())
                << chave.toStdString();
            EXPECT_EQ(c->toolTip(), com_unidade.contains(chave) ? dica : QString()) << chave.toStdString();
        }
}

TEST_F(JanelaPrincipal, ClearingEmptiesAllKeysAndTheTable)
{
    // Every key is filled, including those without an entry, which a clearing done only through
    // the widgets would miss.
    for (const QString& chave : FichaCalibracao::chaves())
        ux->ficha().definir(chave, "x");
    ux->resultados().adicionar_linha({"1", "2", "1", ""});
    ux->principal().limpar_dados();
    for (const QString& chave : FichaCalibracao::chaves())
        EXPECT_EQ(ux->ficha().valor(chave), "") << chave.toStdString();
    EXPECT_EQ(ux->resultados().numero_linhas(), 0);
    // Even the dates are empty after clearing, and the record no longer counts as work to save.
    EXPECT_FALSE(ux->principal().ha_dados());
}

TEST_F(JanelaPrincipal, MemoryMenuFollowsTheSelectedMemory)
{
    QMenu* menu = ux->menu_memorias();
    ASSERT_EQ(menu->actions().size(), 4);
    // The trailing spaces are part of the label and are compared too.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->actions()[i]->text(), QString("Memória %1         ").arg(i + 1));
    EXPECT_EQ(memorias_marcadas(), std::vector<bool>({false, false, false, false}));

    // MEM3 marks the third entry, counting from 1. The record is the source; the menu only follows
    // it.
    ux->ficha().definir("mem_selecionada", "MEM3");
    EXPECT_EQ(memorias_marcadas(), std::vector<bool>({false, false, true, false}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(ux->ficha().valor("mem_selecionada"), "MEM2");
    EXPECT_EQ(memorias_marcadas(), std::vector<bool>({false, true, false, false}));
    // Triggering a checkable entry normally toggles it, so the second pick would unmark it if the
    // menu didn't restore the mark from the record.
    menu->actions()[1]->trigger(); // a second pick keeps it picked
    EXPECT_EQ(memorias_marcadas(), std::vector<bool>({false, true, false, false}));
    // A value outside the four memories is kept in the record but marks nothing.
    ux->ficha().definir("mem_selecionada", "MEM9");
    EXPECT_EQ(memorias_marcadas(), std::vector<bool>({false, false, false, false}));
    ux->ficha().definir("mem_selecionada", "MEM4");
    ux->principal().limpar_dados();
    EXPECT_EQ(memorias_marcadas(), std::vector<bool>({false, false, false, false}));
}

TEST_F(JanelaPrincipal, F1DumpsTheRecordAndTheTable)
{
    ux->ficha().definir("n_certificado", "123/24");
    ux->ficha().definir("tipo_inst_calibrado", "Manômetro de pressão");
    // Emptied while data_calibracao keeps the clock's date, so the dump shows both a filled and an
    // empty date.
    ux->ficha().definir("data_emissao", "");
    std::ostringstream saida;
    ux->definir_saida_despejo(&saida);
    // F1 is pressed with the focus in a text entry, so the shortcut must work while a field is
    // being edited.
    focar(campos("fabricante").value(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);

    // Every key appears in the record's own order, with or without an entry. The accented letters
    // are written as UTF-8 bytes, so the comparison does not hang on the encoding of this source.
    const std::string dados = "--------------------Dados----------------------------\n"
                              "mem_selecionada: \n"
                              "n_certificado: 123/24\n"
                              "resp_tecnico: \n"
                              "logo: \n"
                              "data_calibracao: 05/03/2024\n"
                              "data_emissao: \n"
                              "tipo_instrumento: \n"
                              "fabricante: \n"
                              "modelo: \n"
                              "n_serie: \n"
                              "unidade_inst: \n"
                              "n_identificacao: \n"
                              "faixa_indicacao: \n"
                              "resolucao: \n"
                              "n_serie_ger: \n"
                              "certificado_gerador: \n"
                              "validate_certificado: \n"
                              "tag_procedimento: \n"
                              "tipo_inst_calibrado: Man\xc3\xb4metro de press\xc3\xa3o\n"
                              "unidade: \n"
                              "ponto_decimal: \n"
                              "modelo_gerador: \n"
                              "contato_pressostato: \n"
                              "pressao_low: \n"
                              "pressao_high: \n"
                              "memoria: \n"
                              "4ma: \n"
                              "20ma: \n"
                              "nome_cliente: \n"
                              "endereco_cliente: \n"
                              "solicitante: \n"
                              "endereco_solicitante: \n"
                              "telefone_cliente: \n"
                              "email_cliente: \n"
                              "local_calibracao: \n"
                              "endereco_local: \n"
                              "data_recebimento: \n"
                              "condicao_recebimento: \n"
                              "temperatura_ambiente: \n"
                              "umidade_relativa: \n"
                              "--------------------Tabela---------------------------\n";
    EXPECT_EQ(saida.str(), dados + "[]\n");

    ux->resultados().adicionar_linha({"1000", "1003", "3", ""});
    ux->resultados().adicionar_linha({"2.50", "2.48", "-0.02", "OFF"});
    // Empties the stream, since the second dump would otherwise follow the first.
    saida.str("");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // Whole numbers are written bare; decimals, words and empty cells are quoted. So 1000 stands
    // alone, while '2.50' keeps its final zero.
    EXPECT_EQ(saida.str(), dados + "[[1000, 1003, 3, ''], ['2.50', '2.48', '-0.02', 'OFF']]\n");
}

TEST_F(JanelaPrincipal, ShortcutsActWindowWideInEitherCaseButNotInDialogs)
{
    // An action and the key that must trigger it. letra gives the lower-case character to type
    // with Ctrl; 0 marks a function key, which is pressed without modifiers.
    struct Caso {
        QAction* acao;
        Qt::Key tecla;
        char letra; // 0: a function key
    };
    const Caso casos[] = {
        {ux->acao_novo(), Qt::Key_N, 'n'},   {ux->acao_abrir(), Qt::Key_O, 'o'},
        {ux->acao_salvar(), Qt::Key_S, 's'}, {ux->acao_emitir(), Qt::Key_F5, 0},
        {ux->acao_despejo(), Qt::Key_F1, 0},
    };
    std::ostringstream descarte;
    // F1 really dumps the record here, so its output is diverted.
    ux->definir_saida_despejo(&descarte);
    // An ordinary entry, the text field inside a date entry and the read-only file name: three
    // kinds of focus that could take the key for themselves.
    QWidget* onde[] = {campos("n_certificado").value(0), campos("data_calibracao").value(0),
                       ux->caixa_nome_arquivo()};

    for (const Caso& c : casos) {
        QSignalSpy disparos(c.acao, &QAction::triggered);
        for (QWidget* w : onde) {
            // Focus is set again for each widget, since the command just triggered may have moved
            // it.
            focar(w);
            if (c.letra) {
                QTest::keyClick(w, c.letra, Qt::ControlModifier);                     // lower case
                // Turns the letter into its capital: 'n' - 'a' + 'A' is 'N'. With Caps Lock on,
                // the capital arrives without Shift.
                QTest::keyClick(w, char(c.letra - 'a' + 'A'), Qt::ControlModifier);   // Caps Lock
                QTest::keyClick(w, c.tecla, Qt::ControlModifier | Qt::ShiftModifier); // Shift
            } else {
                QTest::keyClick(w, c.tecla);
            }
        }
        // Three widgets with three ways of typing make 9 triggers for a letter; a function key
        // makes 3. A higher count would mean that one key press ran the command twice.
        EXPECT_EQ(disparos.count(), (c.letra ? 3 : 1) * 3) << int(c.tecla);
    }

    // A child of root but a window of its own, so the main window's shortcuts must not reach it.
    QDialog dialogo(root.get());
    auto* campo = new QLineEdit(&dialogo);
    dialogo.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    focar(campo);
    for (const Caso& c : casos) {
        QSignalSpy disparos(c.acao, &QAction::triggered);
        QTest::keyClick(campo, c.tecla, c.letra ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClick(campo, c.tecla, c.letra ? Qt::ControlModifier | Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(disparos.count(), 0) << int(c.tecla);
    }
}

TEST_F(JanelaPrincipal, LockingNestsAndGivesEveryStateBack)
{
    QDialog dialogo(root.get()); // another window: never touched
    auto* campo_do_dialogo = new QLineEdit(&dialogo);
    QLineEdit* nome = ux->caixa_nome_arquivo();
    QLineEdit* certificado = campos("n_certificado").value(0);
    // Both halves of the date entry, the field and the calendar button, are checked separately
    // below.
    auto* data = root->findChild<EntradaData*>("data_calibracao");
    QPushButton* novo = nullptr;
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->toolTip() == "Nova Calibração (Ctrl-N)")
            novo = b;
    ASSERT_NE(novo, nullptr);

    // True only when every listed widget is disabled. The list mixes entries, buttons, a label and
    // the table, so locking must cover more than the text fields.
    const auto todos_desabilitados = [&] {
        for (QWidget* w :
             std::initializer_list<QWidget*>{nome, certificado, data->campo(), data->botao(), novo,
                                             ux->botao_opcoes(), ux->rotulo_conexao(), ux->tabela()})
            if (w->isEnabled())
                return false;
        return true;
    };
    // Locks are counted: two locks and one unlock still leave one in force, and only the second
    // unlock restores the widgets.
    bloquear_widgets(root.get());
    EXPECT_TRUE(todos_desabilitados());
    EXPECT_TRUE(campo_do_dialogo->isEnabled());
    bloquear_widgets(root.get());
    desbloquear_widgets(root.get());
    EXPECT_TRUE(todos_desabilitados()) << "the inner enabling must not restore";
    desbloquear_widgets(root.get());

    for (QWidget* w : std::initializer_list<QWidget*>{nome, certificado, data->campo(), data->botao(), novo,
                                                      ux->botao_opcoes(), ux->rotulo_conexao(), ux->tabela()})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    // Locking works on the enabled state and must leave read-only as it was, set for the file name
    // and unset for the certificate number.
    EXPECT_TRUE(nome->isReadOnly());
    EXPECT_FALSE(certificado->isReadOnly());
    // Restoring means going back to the state before the first lock, not enabling everything. This
    // button started disabled because nothing is connected.
    EXPECT_FALSE(ux->botao_descarregar()->isEnabled()) << "the download button was disabled before";
    EXPECT_TRUE(campo_do_dialogo->isEnabled());
}

TEST(Opener, BuildsTheTitledWindowAndSairDestroysIt)
{
    teste::DialogosRoteirizados dialogos;
    Opener opener;
    // The QPointer turns null when the window is destroyed, which is how the end of the test sees
    // that Sair worked.
    QPointer<QWidget> root = opener.construir();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root->windowTitle(), "QPC-80 v1.0");
    EXPECT_FALSE(root->windowIcon().isNull());
    auto* ux = root->findChild<Principal_ux*>();
    ASSERT_NE(ux, nullptr);
    const QList<QAction*> opcoes = ux->menu_opcoes()->actions();
    // Asserted first because the lines below reach the entries by position; Sair must be the last,
    // at index 5.
    ASSERT_EQ(opcoes.size(), 6);
    EXPECT_EQ(opcoes[0]->text(), glifo(0xE115) + " Configurações de Relatório");
    EXPECT_EQ(opcoes[1]->text(), "ⓘ Sobre...");
    EXPECT_EQ(opcoes[2]->text(), "± Incerteza de medição");
    EXPECT_EQ(opcoes[3]->text(), glifo(0xE292) + " Certificados emitidos");
    EXPECT_EQ(opcoes[4]->text(), glifo(0xE21A) + " Banco de dados");
    EXPECT_EQ(opcoes[5]->text(), glifo(0xE10A) + " Sair");
    opcoes[5]->trigger();
    // Destruction may wait for the event loop, so it is polled instead of checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root.isNull(); }));
}

TEST(Opener, CtrlQQuitsAsSairDoes)
{
    teste::DialogosRoteirizados dialogos;
    // With and without Shift, each on its own Opener, because the first round destroys the window.
    for (const Qt::KeyboardModifiers modificadores :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        Opener opener;
        QPointer<QWidget> root = opener.construir();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root));
        // Sent to the read-only file name box, so the shortcut is tried from inside a child
        // widget.
        QTest::keyClick(root->findChild<Principal_ux*>()->caixa_nome_arquivo(), Qt::Key_Q, modificadores);
        EXPECT_TRUE(QTest::qWaitFor([&] { return root.isNull(); }));
    }
    // Nothing was entered, so quitting must not ask about unsaved work.
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(JanelaPrincipal, TheItemsOfIso17025StandInTheirGroupsBoundBothWays)
{
    // Climbs from the widget itself to the nearest group box. An empty title means it stands in no
    // group.
    const auto grupo_de = [](QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p))
                return g->title();
        return QString();
    };
    const std::pair<const char*, const char*> campos_texto[] = {
        {"telefone_cliente", "Dados do Cliente"},
        {"email_cliente", "Dados do Cliente"},
        {"endereco_local", "Condições da Calibração"},
        {"data_recebimento", "Condições da Calibração"},
        {"condicao_recebimento", "Condições da Calibração"},
        {"temperatura_ambiente", "Condições da Calibração"},
        {"umidade_relativa", "Condições da Calibração"},
    };
    for (const auto& [chave, grupo] : campos_texto) {
        SCOPED_TRACE(chave);
        const QList<QLineEdit*> ligados = campos(chave);
        ASSERT_EQ(ligados.size(), 1);
        EXPECT_EQ(grupo_de(ligados[0]), QString::fromUtf8(grupo));
        // Holds ± and °, so the text must pass through the binding without losing characters
        // outside ASCII.
        ux->ficha().definir(chave, "23,1 ± 0,5 °C");
        EXPECT_EQ(ligados[0]->text(), "23,1 ± 0,5 °C");
        ligados[0]->clear();
        digitar(ligados[0], "55 %");
        EXPECT_EQ(ux->ficha().valor(chave), "55 %");
    }
    // The date of receipt has the calendar of the other dates.
    EXPECT_EQ(root->findChildren<EntradaData*>("data_recebimento").size(), 1);

    // A combo box is not found by campos(), which gathers text fields, so it is looked up and
    // checked by itself.
    auto* local = root->findChild<QComboBox*>("local_calibracao");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(grupo_de(local), "Condições da Calibração");
    QStringList opcoes;
    for (int i = 0; i < local->count(); ++i)
        opcoes << local->itemText(i);
    // The empty first option lets the record say nothing about the place, and it is where clearing
    // returns to.
    EXPECT_EQ(opcoes, (QStringList{"", "Laboratório", "Instalações do cliente"}));
    ux->ficha().definir("local_calibracao", "Instalações do cliente");
    EXPECT_EQ(local->currentText(), "Instalações do cliente");
    local->setFocus();
    // Up moves from the third option to the second, a choice made by the user, which must reach
    // the record just as typing does.
    QTest::keyClick(local, Qt::Key_Up);
    EXPECT_EQ(ux->ficha().valor("local_calibracao"), "Laboratório");

    // One of them alone is work worth saving; clearing empties them all.
    ux->principal().limpar_dados();
    EXPECT_EQ(local->currentText(), "");
    EXPECT_FALSE(ux->principal().ha_dados());
    // Only this one key is set after the clearing, so ha_dados has to look at the newer keys as
    // well.
    ux->ficha().definir("condicao_recebimento", "Lacre rompido");
    EXPECT_TRUE(ux->principal().ha_dados());
}

TEST_F(JanelaPrincipal, EveryFieldOfAGroupHasItsEntryThere)
{
    // A field the layout does not place still gets its entry, at the end of
    // its group.
    for (const CampoFicha& c : campos_ficha) {
        // Keys of no group have no entry by design. For the rest the search is for QWidget, so an
        // entry of whatever kind counts as long as it carries the key as its name.
        if (c.grupo == GrupoFicha::nenhum)
            continue;
        EXPECT_FALSE(root->findChildren<QWidget*>(QString::fromLatin1(c.chave)).isEmpty()) << c.chave;
    }
}
