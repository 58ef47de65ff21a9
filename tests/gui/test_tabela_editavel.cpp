/*
 * Drives a TabelaEditavel over a ModeloResultados with simulated mouse, key and wheel events, and
 * checks the in-cell editor, the stored rows, the selection counter and the verification label.
 * The Tabela fixture builds a fresh window and table from a set of options and a list of rows; a
 * test then opens the editor by double click and types into whatever has the focus. Some effects
 * arrive only once the event loop runs, so tests poll with esperar() before judging them. The last
 * test builds a table without the fixture, to measure the verification label alone.
 */
#include "widgets/tabela_editavel.h"

#include "core/modelo_resultados.h"

#include "support/interacao.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures for the values compared below.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// GoogleTest finds PrintTo through the namespace of the argument's type, so the overloads for Qt's
// types must stay in the global namespace.
void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}

namespace qpc {
// Integers print bare and other cells in single quotes, so a failure tells 7 from '7' when only
// the kind of cell differs.
void PrintTo(const ValorCelula& c, std::ostream* os)
{
    *os << (c.inteiro ? c.texto.toStdString() : "'" + c.texto.toStdString() + "'");
}
} // namespace qpc

using namespace qpc;

namespace {

// Keys by which the table knows its columns, in column order. The heading shown may differ:
// montar() gives the key Teste the title Mensurando.
const QStringList colunas_resultados{"Padrão", "Teste", "Erro", "Incerteza"};

// Tests depend on these values: the first one expects the editor in 12 point bold, and the height
// test expects 16 rows to fit.
OpcoesTabela opcoes_resultados()
{
    OpcoesTabela op;
    QFont fonte(QApplication::font().family(), 12);
    fonte.setBold(true);
    op.fonte = fonte;
    op.rolagem_x = true;
    op.linhas_visiveis = 16;
    return op;
}

// The validator rejects the empty text and nothing else, so a test makes a cell fail by emptying
// it and mends it with a single character.
OpcoesTabela opcoes_validando()
{
    OpcoesTabela op = opcoes_resultados();
    op.validar = [](const QString& t) { return !t.isEmpty(); };
    op.texto_erro = QString(QChar(0xE10A)) + " Não pode ser vazio";
    return op;
}

// Expected cell that holds a whole number. Comparing a Linha made of these and of texto() checks
// the kind of each value as well as its characters.
ValorCelula inteiro(const char* t)
{
    return {true, t};
}
ValorCelula texto(const char* t)
{
    return {false, t};
}

// Runs the event loop in steps of 5 ms, up to 400 times, so it gives up after about two seconds. A
// condition that already holds costs no wait, and the last call counts a change that came during
// the final step.
bool esperar(const std::function<bool()>& condicao)
{
    for (int i = 0; i < 400 && !condicao(); ++i)
        QTest::qWait(5);
    return condicao();
}

// Typed into whatever holds the focus (the in-cell editor).
void digitar(const QString& s)
{
    teste::digitar(QApplication::focusWidget(), s);
}

// The focus is looked up at each call, so successive keys follow the editor as it moves from cell
// to cell. Some widget must have the focus.
void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, m);
}

// One wheel notch towards the user: Qt counts in eighths of a degree, 120 to a notch, and a
// negative value scrolls down. sendEvent() returns after the event is handled, so callers can read
// the scroll bar at once.
void rodar(QWidget* w)
{
    const QPointF p = QRectF(w->rect()).center();
    QWheelEvent ev(p, w->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

// The whole results table as the main window builds it, in a shown window.
class Tabela : public ::testing::Test {
public:
    // Can be called several times in one test, as the loops over cases do. It returns void because
    // the ASSERT macros of GoogleTest compile only in functions that do.
    void montar(const OpcoesTabela& op, const QList<QStringList>& linhas)
    {
        // The old window goes before the model is cleared, so that clearing does not act on a
        // table that is about to be replaced. From here until the new table is made, tabela must
        // not be used.
        janela.reset();
        modelo.limpar();
        janela = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(janela.get());
        tabela = new TabelaEditavel(janela.get(), modelo, op);
        layout->addWidget(tabela->moldura());
        const QStringList titulos{"Padrão", "Mensurando", "Erro", "Incerteza"};
        for (int c = 0; c < colunas_resultados.size(); ++c) {
            tabela->definir_titulo(colunas_resultados[c], titulos[c]);
            tabela->definir_alinhamento(colunas_resultados[c], Qt::AlignCenter);
        }
        // The table already exists when the rows arrive, so it has to pick them up from changes in
        // the model.
        for (const QStringList& l : linhas)
            modelo.adicionar_linha(l);
        janela->resize(600, 500);
        janela->show();
        janela->activateWindow();
        // Key events and focus checks need an active window, so no test may start typing before
        // this wait succeeds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    // In both rows the third value is already the second minus the first (3 - 1 = 2 and 6 - 5 =
    // 1), as the table itself would work it out.
    void montar_resultados()
    {
        montar(opcoes_resultados(), {{"1", "3", "2", "0.1"}, {"5", "6", "1", "0.1"}});
    }

    QModelIndex indice(int linha, int coluna) const { return tabela->model()->index(linha, coluna); }
    // visualRect() answers in viewport coordinates, so these points are valid only for events sent
    // to vista(), not to the table widget.
    QPoint centro(int linha, int coluna) const { return tabela->visualRect(indice(linha, coluna)).center(); }
    QWidget* vista() const { return tabela->viewport(); }

    // A real double click: press, release, double click, release.
    static void duplo_clique(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(w, b, Qt::NoModifier, p);
        QTest::mouseRelease(w, b, Qt::NoModifier, p);
        QTest::mouseDClick(w, b, Qt::NoModifier, p);
        QTest::mouseRelease(w, b, Qt::NoModifier, p);
    }

    // The editor has to exist as soon as the double click returns; there is no polling here. It
    // opens with the cell's text, and typing adds to it unless the text is selected first.
    void editar(int linha, int coluna)
    {
        duplo_clique(vista(), centro(linha, coluna));
        ASSERT_NE(tabela->editor(), nullptr);
    }

    // The open editor sits on this cell, holds this text and has the keys.
    void editor_em(int linha, int coluna, const QString& valor)
    {
        QLineEdit* e = tabela->editor();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(tabela->linha_atual(), linha);
        EXPECT_EQ(tabela->coluna_atual(), coluna);
        EXPECT_EQ(e->geometry(), tabela->visualRect(indice(linha, coluna)));
        EXPECT_EQ(e->text(), valor);
        EXPECT_EQ(QApplication::focusWidget(), e);
    }

    // Looks for line edits left in the viewport as well as at the table's own pointer, so an
    // editor that was let go but not yet destroyed still counts. That is why callers often poll
    // this.
    bool sem_editor() const
    {
        return tabela->editor() == nullptr && vista()->findChildren<QLineEdit*>().isEmpty();
    }

    QPushButton* botao(const QString& texto) const
    {
        for (QPushButton* b : tabela->moldura()->findChildren<QPushButton*>())
            if (b->text() == texto)
                return b;
        return nullptr;
    }

    // The first click is plain and starts a new selection; the others hold Ctrl and add to it. For
    // {1, 4}, row 1 is clicked alone and row 4 joins it. An empty list clicks nothing. The rows
    // must be in view, as the clicks go to their positions on screen.
    void selecionar(const QList<int>& linhas)
    {
        for (int i = 0; i < linhas.size(); ++i)
            QTest::mouseClick(vista(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                              centro(linhas[i], 0));
    }

    QString selecionados() const { return tabela->moldura()->findChild<QLabel*>("selecionados")->text(); }

    QStringList coluna0() const
    {
        QStringList r;
        for (int i = 0; i < modelo.numero_linhas(); ++i)
            r << modelo.textos_linha(i).value(0);
        return r;
    }

    ModeloResultados modelo; // outlives the window and its table
    std::unique_ptr<QWidget> janela;
    // Second window for the test of losing activation. It is kept here so that it stays open after
    // the action that creates it returns.
    std::unique_ptr<QWidget> outra;
    // Not owned here: the table belongs to the window and dies with it, so the pointer is good
    // only until the next montar().
    TabelaEditavel* tabela = nullptr;
};

// The first cell names the row's original position, r0, r1 and so on, so that after an insertion
// or a deletion coluna0() shows which rows are left and in what order.
QList<QStringList> linhas_numeradas(int n)
{
    QList<QStringList> r;
    for (int i = 0; i < n; ++i)
        r << QStringList{"r" + QString::number(i), "1", "2", "3"};
    return r;
}

} // namespace

TEST_F(Tabela, ReturnStoresEachCellWalksRightAndStopsAfterTheLast)
{
    int chamadas = 0;
    OpcoesTabela op = opcoes_resultados();
    op.ao_salvar_celula = [&] { ++chamadas; };
    montar(op, {{"1", "3", "2", "0.1"}, {"5", "6", "1", "0.1"}});
    editar(0, 0);
    EXPECT_EQ(tabela->editor()->font().pointSize(), 12);
    EXPECT_TRUE(tabela->editor()->font().bold());
    EXPECT_EQ(tabela->editor()->alignment(), Qt::AlignCenter);

    // The error follows the two readings just stored (-3 - 7); the user's own
    // error then stays as typed.
    const QStringList antes{"1", "3", "-10", "0.1"};
    const QStringList novos{"007", "-3", "1.50", "OFF"};
    for (int c = 0; c < novos.size(); ++c) {
        SCOPED_TRACE(c);
        editor_em(0, c, antes[c]);
        // Selects the old text so that the typing replaces it; without this, 007 would be added to
        // the 1 already there.
        tecla(Qt::Key_A, Qt::ControlModifier);
        digitar(novos[c]);
        tecla(Qt::Key_Return);
        EXPECT_EQ(chamadas, c + 1);
    }
    EXPECT_TRUE(esperar([&] { return sem_editor(); }));
    // An editor opened late, in the next row for example, would escape the check above, so the
    // event loop runs a little longer before the second look.
    QTest::qWait(30);
    EXPECT_TRUE(sem_editor());
    EXPECT_EQ(QApplication::focusWidget(), tabela);
    EXPECT_EQ(modelo.textos_linha(0), novos);
    // The texts stay as typed while the values are interpreted: 007 becomes the integer 7, whereas
    // 1.50 and OFF remain text.
    EXPECT_EQ(modelo.valores_linha(0), (Linha{inteiro("7"), inteiro("-3"), texto("1.50"), texto("OFF")}));
    EXPECT_EQ(modelo.textos_linha(1), (QStringList{"5", "6", "1", "0.1"}));
}

TEST_F(Tabela, OnlyALeftDoubleClickOnADataCellOpensTheEditor)
{
    montar_resultados();
    // Two rows fill only the top of a window 500 pixels high, so a point 5 pixels above the
    // viewport's lower edge lies below the last row.
    const QPoint abaixo(centro(0, 0).x(), vista()->height() - 5);
    duplo_clique(vista(), abaixo);
    EXPECT_TRUE(sem_editor()) << "empty space";
    duplo_clique(tabela->header()->viewport(), tabela->header()->viewport()->rect().center());
    EXPECT_TRUE(sem_editor()) << "heading";
    duplo_clique(vista(), centro(1, 1), Qt::RightButton);
    EXPECT_TRUE(sem_editor()) << "right button";
    // The same cell with the left button does open, which shows that the refusal just before came
    // from the button and not from the position.
    duplo_clique(vista(), centro(1, 1));
    editor_em(1, 1, "6");
}

// One way of ending an edit without storing it. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct Encerramento {
    const char* nome;
    std::function<void(Tabela&)> acao;
};

class EncerrarEdicao : public Tabela, public ::testing::WithParamInterface<Encerramento> {};

TEST_P(EncerrarEdicao, DropsTheTypedText)
{
    montar_resultados();
    editar(0, 1);
    digitar("5");
    ASSERT_EQ(tabela->editor()->text(), "35");
    // The editor holds 35 for a cell that stores 3. Whatever the action does, the row must read 1,
    // 3, 2, 0.1 afterwards, so an action that changes the rows has to restore them itself.
    GetParam().acao(*this);
    EXPECT_TRUE(esperar([&] { return sem_editor(); }));
    EXPECT_EQ(modelo.textos_linha(0), (QStringList{"1", "3", "2", "0.1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Caminhos, EncerrarEdicao,
    ::testing::Values(Encerramento{"Escape", [](Tabela&) { tecla(Qt::Key_Escape); }},
                      Encerramento{"ClickElsewhereInTable",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       QTest::mouseClick(e.vista(), Qt::LeftButton, Qt::NoModifier,
                                                         e.centro(1, 0));
                                       // The click still does the view's own work.
                                       EXPECT_EQ(e.tabela->linhas_selecionadas(), QList<int>{1});
                                   }},
                      Encerramento{"LeftPressOnHeading",
                                   [](Tabela& t) {
                                       // A header is a scroll area too, and its viewport is what
                                       // receives the mouse.
                                       QWidget* cabecalho = t.tabela->header()->viewport();
                                       QTest::mouseClick(cabecalho, Qt::LeftButton, Qt::NoModifier,
                                                         cabecalho->rect().center());
                                   }},
                      Encerramento{"LeftPressOnHorizontalScrollbar",
                                   [](Tabela& t) {
                                       QScrollBar* b = t.tabela->horizontalScrollBar();
                                       QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier,
                                                         b->rect().center());
                                   }},
                      Encerramento{"MiddlePressOnHorizontalScrollbar",
                                   [](Tabela& t) {
                                       QScrollBar* b = t.tabela->horizontalScrollBar();
                                       QTest::mouseClick(b, Qt::MiddleButton, Qt::NoModifier,
                                                         b->rect().center());
                                   }},
                      Encerramento{"SwitchToAnotherWindow",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       e.outra = std::make_unique<QWidget>();
                                       e.outra->show();
                                       e.outra->activateWindow();
                                       ASSERT_TRUE(QTest::qWaitForWindowActive(e.outra.get()));
                                   }},
                      Encerramento{"SizeChange",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       // Growing the window makes the layout resize the table, and
                                       // it is that change of size that must end the edit.
                                       e.janela->resize(e.janela->width() + 40, e.janela->height() + 30);
                                   }},
                      Encerramento{"RowsClearedByOtherCode",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       e.modelo.limpar();
                                       EXPECT_TRUE(esperar([&] { return e.sem_editor(); }));
                                       // The row under the editor is gone, so the same values are
                                       // put back once the editor has closed; the shared check at
                                       // the end of the test reads row 0.
                                       e.modelo.adicionar_linha({"1", "3", "2", "0.1"});
                                   }}),
    [](const ::testing::TestParamInfo<Encerramento>& i) { return std::string(i.param.nome); });

TEST_F(Tabela, TabDropsTheTextAndMovesToTheNextCell)
{
    int chamadas = 0;
    OpcoesTabela op = opcoes_validando();
    // Counts stores. It must still be 0 at the end, since Tab moves on without saving in any of
    // the three cells it leaves.
    op.ao_salvar_celula = [&] { ++chamadas; };
    montar(op, {{"1", "3", "", "0.1"}});
    editar(0, 1);
    digitar("5");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(modelo.textos_linha(0), (QStringList{"1", "3", "", "0.1"}));
    editor_em(0, 2, "");
    // Not validated either: the empty cell is left without complaint.
    tecla(Qt::Key_Tab);
    editor_em(0, 3, "0.1");
    EXPECT_TRUE(tabela->rotulo_verificacao()->text().isEmpty());
    // Column 3 is the last one, so there is no cell to move to and the edit simply ends.
    tecla(Qt::Key_Tab);
    EXPECT_TRUE(esperar([&] { return sem_editor(); }));
    EXPECT_EQ(chamadas, 0);
}

TEST_F(Tabela, FailedValidationKeepsTheEditorRedUntilTheNextKey)
{
    const OpcoesTabela op = opcoes_validando();
    montar(op, {});
    tabela->inserir_linha();
    // The editor of an inserted row may open only after inserir_linha() has returned, hence the
    // polling.
    ASSERT_TRUE(esperar([&] { return tabela->editor() != nullptr; }));
    QLineEdit* e = tabela->editor();

    tecla(Qt::Key_Return);
    QTest::qWait(50); // the prompt must not relayout the table and so end the edit
    editor_em(0, 0, "");
    // The same object, not a new editor opened on the same cell: a failed Return must leave the
    // current one in place.
    EXPECT_EQ(tabela->editor(), e);
    EXPECT_EQ(e->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(tabela->rotulo_verificacao()->text(), op.texto_erro);
    EXPECT_EQ(modelo.textos_linha(0).value(0), "");

    // One key is enough to clear the red and the message, before the text is validated again by
    // the next Return.
    digitar("ã");
    EXPECT_EQ(e->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(tabela->rotulo_verificacao()->text().isEmpty());

    tecla(Qt::Key_Return);
    EXPECT_EQ(modelo.textos_linha(0).value(0), "ã");
    editor_em(0, 1, "");
    // This cell is empty too and would fail, but it starts out black because the text is checked
    // on confirming and not on opening.
    EXPECT_EQ(tabela->editor()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(Tabela, ConfirmingTheOpenEditorStoresWhatPassesAndKeepsWhatFails)
{
    OpcoesTabela op = opcoes_validando();
    int salvos = 0;
    op.ao_salvar_celula = [&salvos] { ++salvos; };
    montar(op, {{"1", "2", "3", "4"}});
    // With nothing to confirm the answer is true, so a caller can treat false as meaning that an
    // editor is still open with a rejected value.
    EXPECT_TRUE(tabela->confirmar_edicao()) << "no editor open";

    editar(0, 1);
    tabela->editor()->selectAll();
    tecla(Qt::Key_Backspace);
    EXPECT_FALSE(tabela->confirmar_edicao());
    ASSERT_NE(tabela->editor(), nullptr);
    EXPECT_EQ(tabela->editor()->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(tabela->rotulo_verificacao()->text(), op.texto_erro);
    EXPECT_EQ(modelo.textos_linha(0).value(1), "2");

    digitar("7");
    EXPECT_TRUE(tabela->confirmar_edicao());
    // Unlike the endings by key or click, this one is checked without polling: the table must have
    // let go of its editor by the time confirmar_edicao() returns.
    EXPECT_EQ(tabela->editor(), nullptr);
    EXPECT_EQ(modelo.textos_linha(0).value(1), "7");
    // Only the 7 counts; neither the call without an editor nor the rejected empty text runs the
    // callback.
    EXPECT_EQ(salvos, 1);
}

TEST_F(Tabela, WheelIsSwallowedOnlyWhileEditing)
{
    // Sixty rows do not fit in the window, so the wheel has somewhere to scroll and a value of 0
    // really means that the event was swallowed.
    montar(opcoes_resultados(), linhas_numeradas(60));
    editar(0, 0);
    rodar(vista());
    // Sent to the editor as well, because Qt passes a wheel event that a widget ignores on to its
    // parent, here the viewport.
    rodar(tabela->editor());
    EXPECT_EQ(tabela->verticalScrollBar()->value(), 0);
    tecla(Qt::Key_Escape);
    ASSERT_TRUE(esperar([&] { return sem_editor(); }));
    rodar(vista());
    EXPECT_GT(tabela->verticalScrollBar()->value(), 0);
}

TEST_F(Tabela, ScrollingVerticallyKeepsTheEditorOnItsCell)
{
    montar(opcoes_resultados(), linhas_numeradas(60));
    editar(3, 1);
    tabela->verticalScrollBar()->setValue(tabela->verticalScrollBar()->value() + 2);
    ASSERT_NE(tabela->editor(), nullptr);
    EXPECT_EQ(tabela->editor()->geometry(), tabela->visualRect(indice(3, 1)));
    tabela->verticalScrollBar()->setValue(40);
    // The editor has to follow its cell wherever scrolling takes it, in or out of view, so it is
    // compared with visualRect() and not with a fixed place.
    EXPECT_EQ(tabela->editor()->geometry(), tabela->visualRect(indice(3, 1)));
    digitar("9");
    tecla(Qt::Key_Return);
    // The 9 is added to the 1 the cell held, giving 19, which shows that the editor kept both its
    // text and the focus while it moved.
    EXPECT_EQ(modelo.textos_linha(3).value(1), "19");
}

TEST_F(Tabela, InsertLineGoesAfterTheLastSelectedRowAndOpensItsFirstCell)
{
    struct Caso {
        int linhas;
        QList<int> selecao;
        int posicao;
    };
    // With no selection the new row goes at the end, index 6 of 6 rows; with rows 1 and 4 selected
    // it goes after row 4, at index 5. The 40 rows do not fit in the window, so there the table
    // also has to scroll to the new row.
    const Caso casos[] = {{6, {}, 6}, {6, {1, 4}, 5}, {40, {}, 40}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.posicao);
        montar(opcoes_resultados(), linhas_numeradas(caso.linhas));
        selecionar(caso.selecao);
        EXPECT_EQ(selecionados(), "Selecionado(s): " + QString::number(caso.selecao.size()));
        QTest::mouseClick(botao("+ Adicionar linha"), Qt::LeftButton);

        QStringList esperado;
        for (const QStringList& l : linhas_numeradas(caso.linhas))
            esperado << l[0];
        esperado.insert(caso.posicao, "");
        EXPECT_EQ(coluna0(), esperado);
        EXPECT_EQ(modelo.textos_linha(caso.posicao), (QStringList{"", "", "", ""}));
        // The new row replaces the earlier selection, so the counter drops from 2 to 1 in the
        // second case.
        EXPECT_EQ(tabela->linhas_selecionadas(), QList<int>{caso.posicao});
        EXPECT_EQ(selecionados(), "Selecionado(s): 1");
        ASSERT_TRUE(esperar([&] { return tabela->editor() != nullptr; }));
        editor_em(caso.posicao, 0, "");
        EXPECT_TRUE(vista()->rect().contains(tabela->editor()->geometry()));
    }
}

TEST_F(Tabela, DeleteRemovesTheSelectedRowsAndResetsTheCounter)
{
    struct Caso {
        QList<int> selecao;
        bool pela_tecla;
        QStringList restantes;
    };
    // An empty selection must remove nothing. Rows 1 and 3 go through the Delete key, and rows 0
    // and 5, the two ends, through the button. Deleting one row shifts those below it, so taking
    // several at once shows whether the right ones go.
    const Caso casos[] = {
        {{}, false, {"r0", "r1", "r2", "r3", "r4", "r5"}},
        {{1, 3}, true, {"r0", "r2", "r4", "r5"}},
        {{0, 5}, false, {"r1", "r2", "r3", "r4"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.restantes.join(",").toStdString());
        montar(opcoes_resultados(), linhas_numeradas(6));
        selecionar(caso.selecao);
        if (caso.pela_tecla)
            QTest::keyClick(tabela, Qt::Key_Delete);
        else
            QTest::mouseClick(botao("Deletar selecionados"), Qt::LeftButton);
        EXPECT_EQ(coluna0(), caso.restantes);
        EXPECT_TRUE(tabela->linhas_selecionadas().isEmpty());
        EXPECT_EQ(selecionados(), "Selecionado(s): 0");
    }
}

TEST_F(Tabela, ExitValidationHighlightsSelectedRowsWithAFailingValue)
{
    OpcoesTabela op = opcoes_validando();
    op.validar_ao_sair = true;
    montar(op, {{"", "1", "2", "3"}, {"4", "5", "6", "7"}, {"", "8", "9", "10"}});
    // Tells whether a row is highlighted, and fails the test if only some of its four cells are
    // red or if one has another background. A cell without a background gives an invalid QVariant
    // and counts as plain.
    const auto vermelha = [&](int linha) {
        int vermelhas = 0;
        for (int c = 0; c < 4; ++c) {
            const QVariant v = indice(linha, c).data(Qt::BackgroundRole);
            if (v.isValid() && v.value<QBrush>().color() == QColor(Qt::red))
                ++vermelhas;
            else if (v.isValid())
                ADD_FAILURE() << "unexpected background in row " << linha;
        }
        EXPECT_TRUE(vermelhas == 0 || vermelhas == 4) << "row " << linha;
        return vermelhas == 4;
    };

    editar(1, 1);
    // Adds row 0 through the selection model because a click there would end the edit first. When
    // Escape ends it, row 0 is selected and fails, row 1 passes, and row 2 fails but is not
    // selected.
    tabela->selectionModel()->select(indice(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tecla(Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_TRUE(vermelha(0));
    EXPECT_FALSE(vermelha(1));
    EXPECT_FALSE(vermelha(2)) << "not selected";
    EXPECT_EQ(tabela->rotulo_verificacao()->text(), op.texto_erro);

    // Mending the row and ending an edit on it takes the highlight away.
    editar(0, 0);
    digitar("x");
    tecla(Qt::Key_Return);
    // Return has already opened the next cell, yet the highlight must be gone by now: it is
    // renewed when the edit of one cell ends, not when the whole row is left.
    editor_em(0, 1, "1");
    EXPECT_FALSE(vermelha(0));
    EXPECT_TRUE(tabela->rotulo_verificacao()->text().isEmpty());
}

TEST_F(Tabela, AShortRowReadsBackItsOwnValuesAndGrowsWhenAMissingCellIsStored)
{
    montar(opcoes_resultados(), {{"1", "2"}});
    EXPECT_EQ(modelo.textos_linha(0), (QStringList{"1", "2"}));
    EXPECT_EQ(modelo.valores_linha(0), (Linha{inteiro("1"), inteiro("2")}));
    // Reading a cell beyond the end of a short row gives the empty text and does not lengthen the
    // row.
    EXPECT_EQ(modelo.texto(0, 3), "");

    editar(0, 3);
    editor_em(0, 3, "");
    digitar("9");
    tecla(Qt::Key_Return);
    // Storing column 3 of a row with two cells also creates column 2, which stays empty: the
    // error, 2 - 1, is not filled in, since the cell typed was not a reading.
    EXPECT_EQ(modelo.textos_linha(0), (QStringList{"1", "2", "", "9"}));
    EXPECT_EQ(indice(0, 2).data().toString(), "");
}

TEST_F(Tabela, HeightHintShowsTheConfiguredRowsUnderTheHeader)
{
    montar(opcoes_resultados(), linhas_numeradas(30));
    janela->resize(janela->width(), janela->sizeHint().height());
    ASSERT_TRUE(esperar([&] { return tabela->height() == tabela->sizeHint().height(); }));
    EXPECT_EQ(tabela->model()->headerData(1, Qt::Horizontal).toString(), "Mensurando");
    // With 16 rows configured, index 15 is the last that must be wholly in view, and index 16 must
    // not be.
    const QRect ultima = tabela->visualRect(indice(15, 0));
    EXPECT_TRUE(vista()->rect().contains(ultima)) << ultima.bottom() << " > " << vista()->height();
    EXPECT_FALSE(vista()->rect().contains(tabela->visualRect(indice(16, 0))));
}

TEST_F(Tabela, ATypedReadingBringsItsRowsErrorAndANewRowGetsOne)
{
    montar(opcoes_resultados(), {{"2.000", "2.001", "0.001", ""}});
    editar(0, 1);
    tecla(Qt::Key_A, Qt::ControlModifier);
    digitar("2.004");
    tecla(Qt::Key_Return);
    // The error is the second reading minus the first and keeps their decimals: 2.004 - 2.000
    // gives 0.004, replacing the stored 0.001.
    EXPECT_EQ(modelo.textos_linha(0), (QStringList{"2.000", "2.004", "0.004", ""}));
    editor_em(0, 2, "0.004");
    tecla(Qt::Key_Escape);

    // Typed with a decimal comma: the cell shows the point, the error follows.
    editar(0, 1);
    tecla(Qt::Key_A, Qt::ControlModifier);
    digitar("2,006");
    tecla(Qt::Key_Return);
    EXPECT_EQ(modelo.textos_linha(0), (QStringList{"2.000", "2.006", "0.006", ""}));
    EXPECT_EQ(indice(0, 1).data().toString(), "2.006");
    // Return had moved the editor on to the error cell; closing it leaves the computed value as it
    // is.
    tecla(Qt::Key_Escape);

    // "+ Adicionar linha": the error comes once both readings are in.
    QTest::mouseClick(botao("+ Adicionar linha"), Qt::LeftButton);
    ASSERT_TRUE(esperar([&] { return tabela->editor() != nullptr; }));
    digitar("1000");
    tecla(Qt::Key_Return);
    // With only the first reading in, there is nothing to subtract and the error stays empty. Once
    // 997 is stored it becomes 997 - 1000 = -3.
    EXPECT_EQ(modelo.texto(1, 2), "");
    digitar("997");
    tecla(Qt::Key_Return);
    EXPECT_EQ(modelo.textos_linha(1), (QStringList{"1000", "997", "-3", ""}));
}

TEST(TabelaVerificacao, TheLineKeepsTenPixelsAroundItsTextWhenRestyledOrMoved)
{
    ModeloResultados modelo;
    // Built before its window is laid out, as a window's groups are: its
    // lines are squeezed into a frame of the default size at first.
    QWidget dono;
    // dono is the parent only at first: adding the frame to the layout below hands it to janela.
    // The model is declared before both widgets and so is destroyed after them.
    auto* tabela = new TabelaEditavel(&dono, modelo, opcoes_validando());
    QLabel* linha = tabela->rotulo_verificacao();
    linha->setText(opcoes_validando().texto_erro);
    // A bare label with the same text and font gives the size of the text alone; 20 more in each
    // direction is ten pixels on every side.
    const auto com_margens = [linha] {
        QLabel so_texto(linha->text());
        so_texto.setFont(linha->font());
        return so_texto.sizeHint() + QSize(20, 20);
    };
    // Moved under a frame of its own style, then restyled there.
    QWidget janela;
    janela.setStyleSheet("QLabel { color: red; }");
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(tabela->moldura());
    EXPECT_EQ(linha->sizeHint(), com_margens());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // A new style sheet makes Qt style the widgets under it again, the moment at which margins set
    // earlier could be lost, so the size hint is measured once more.
    janela.setStyleSheet("QLabel { color: blue; }");
    EXPECT_EQ(linha->sizeHint(), com_margens());
}
