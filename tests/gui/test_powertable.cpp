/*
 * Drives PowerTable through real mouse, key and wheel events and checks its in-cell editor, row
 * buttons, validation and value reading. The Tabela fixture builds the table in an active window,
 * and its helpers turn row and column numbers into clicks on the viewport. Keys go to whichever
 * widget has the focus, so a test has to open an editor before it types, and typing also proves
 * that the focus moved along. Effects that may arrive through the event loop are awaited with
 * esperar() before they are checked.
 */
#include "widgets/powertable.h"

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

namespace qpc {
// Integers print bare and texts in quotes, so a failure shows whether the value or only its kind
// differs.
void PrintTo(const Celula& c, std::ostream* os)
{
    *os << (c.inteiro ? c.texto.toStdString() : "'" + c.texto.toStdString() + "'");
}
} // namespace qpc

using namespace qpc;

namespace {

// These names identify the columns in calls; the headings shown are set apart from them in
// montar(), where \"Teste\" is headed \"Mensurando\".
const QStringList colunas_resultados{"Padrão", "Teste", "Erro", "Incerteza"};

OpcoesPowerTable opcoes_resultados()
{
    OpcoesPowerTable op;
    op.colunas = colunas_resultados;
    QFont fonte(QApplication::font().family(), 12);
    fonte.setBold(true);
    op.font = fonte;
    op.x_scroll = true;
    // The height test counts on this number: the row at index 15 must be in view and the one at 16
    // must not.
    op.linhas_visiveis = 16;
    return op;
}

OpcoesPowerTable opcoes_validando()
{
    OpcoesPowerTable op = opcoes_resultados();
    // Rejects only empty text, so a test makes a cell fail simply by leaving it empty.
    op.validate = [](const QString& t) { return !t.isEmpty(); };
    op.error_prompt = QString(QChar(0xE10A)) + " Não pode ser vazio";
    return op;
}

Celula inteiro(const char* t)
{
    return {true, t};
}
Celula texto(const char* t)
{
    return {false, t};
}

// Polls up to 400 times with 5 ms between, about two seconds, and runs the event loop meanwhile.
// The final call decides the result, so a condition met during the last wait still counts.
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

void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // The focus is looked up at each call, so after Return moves the editor the next key reaches
    // the new one.
    QTest::keyClick(QApplication::focusWidget(), k, m);
}

void rodar(QWidget* w)
{
    const QPointF p = QRectF(w->rect()).center();
    // An angle delta of -120 is one wheel notch downwards.
    QWheelEvent ev(p, w->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

// The whole results table as the main window builds it, in a shown window.
class Tabela : public ::testing::Test {
public:
    void montar(const OpcoesPowerTable& op, const QList<QStringList>& linhas)
    {
        // A test may call montar() more than once: this assignment destroys the previous window
        // with its children, so no widget taken from it may be used afterwards.
        janela = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(janela.get());
        tabela = new PowerTable(janela.get(), op);
        layout->addWidget(tabela->moldura());
        const QStringList titulos{"Padrão", "Mensurando", "Erro", "Incerteza"};
        for (int c = 0; c < colunas_resultados.size(); ++c) {
            tabela->definir_titulo(colunas_resultados[c], titulos[c]);
            tabela->definir_alinhamento(colunas_resultados[c], Qt::AlignCenter);
        }
        for (const QStringList& l : linhas)
            tabela->adicionar_linha(l);
        janela->resize(600, 500);
        janela->show();
        janela->activateWindow();
        // Keys are sent to the focus widget, which exists only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    void montar_resultados()
    {
        montar(opcoes_resultados(), {{"1", "3", "2", "0.1"}, {"5", "6", "1", "0.1"}});
    }

    QModelIndex indice(int linha, int coluna) const { return tabela->model()->index(linha, coluna); }
    // visualRect() is in viewport coordinates, which is why the clicks go to vista() and not to
    // the table itself.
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

    void editar(int linha, int coluna)
    {
        duplo_clique(vista(), centro(linha, coluna));
        // ASSERT_NE needs a function returning void; it leaves this helper only, not the calling
        // test.
        ASSERT_NE(tabela->entry(), nullptr);
    }

    // The open editor sits on this cell, holds this text and has the keys.
    void editor_em(int linha, int coluna, const QString& valor)
    {
        QLineEdit* e = tabela->entry();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(tabela->current_item(), tabela->topLevelItem(linha));
        EXPECT_EQ(tabela->current_column(), coluna);
        EXPECT_EQ(e->geometry(), tabela->visualRect(indice(linha, coluna)));
        EXPECT_EQ(e->text(), valor);
        EXPECT_EQ(QApplication::focusWidget(), e);
    }

    bool sem_editor() const
    {
        // Both must be gone, the table's pointer and any line edit still living under the
        // viewport; callers mostly wait for this with esperar().
        return tabela->entry() == nullptr && vista()->findChildren<QLineEdit*>().isEmpty();
    }

    QPushButton* botao(const QString& texto) const
    {
        for (QPushButton* b : tabela->moldura()->findChildren<QPushButton*>())
            if (b->text() == texto)
                return b;
        // Null when no button carries exactly this text.
        return nullptr;
    }

    void selecionar(const QList<int>& linhas)
    {
        // The first click is plain and replaces the selection, the later ones hold Ctrl and add to
        // it. An empty list clicks nothing. The rows must be in view, since the clicks use their
        // positions.
        for (int i = 0; i < linhas.size(); ++i)
            QTest::mouseClick(vista(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                              centro(linhas[i], 0));
    }

    QStringList coluna0() const
    {
        QStringList r;
        // value(0) gives an empty string for a row without cells, where an index would be out of
        // range.
        for (int i = 0; i < tabela->numero_linhas(); ++i)
            r << tabela->textos_linha(i).value(0);
        return r;
    }

    std::unique_ptr<QWidget> janela;
    // Second window for the case that switches away; kept here so that it outlives the action that
    // opens it.
    std::unique_ptr<QWidget> outra;
    // Not owned by the fixture; it changes with each montar().
    PowerTable* tabela = nullptr;
};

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
    OpcoesPowerTable op = opcoes_resultados();
    // Counts the calls, which must come once per stored cell.
    op.exec_func = [&] { ++chamadas; };
    montar(op, {{"1", "3", "2", "0.1"}, {"5", "6", "1", "0.1"}});
    editar(0, 0);
    EXPECT_EQ(tabela->entry()->font().pointSize(), 12);
    EXPECT_TRUE(tabela->entry()->font().bold());
    EXPECT_EQ(tabela->entry()->alignment(), Qt::AlignCenter);

    const QStringList antes{"1", "3", "2", "0.1"};
    const QStringList novos{"007", "-3", "1.50", "OFF"};
    for (int c = 0; c < novos.size(); ++c) {
        SCOPED_TRACE(c);
        editor_em(0, c, antes[c]);
        // Selects the old text so that typing replaces it; without this, the new text would be
        // added to the old.
        tecla(Qt::Key_A, Qt::ControlModifier);
        digitar(novos[c]);
        tecla(Qt::Key_Return);
        EXPECT_EQ(chamadas, c + 1);
    }
    EXPECT_TRUE(esperar([&] { return sem_editor(); }));
    // Looks again a little later, so that an editor reopened after the last column would be
    // caught.
    QTest::qWait(30);
    EXPECT_TRUE(sem_editor());
    EXPECT_EQ(QApplication::focusWidget(), tabela);
    EXPECT_EQ(tabela->textos_linha(0), novos);
    // The typed text is kept as it is, but reading by value turns \"007\" into the integer 7,
    // while \"1.50\" and \"OFF\" stay texts.
    EXPECT_EQ(tabela->valores_linha(0), (Linha{inteiro("7"), inteiro("-3"), texto("1.50"), texto("OFF")}));
    // The walk stops at the end of its row and leaves the next one alone.
    EXPECT_EQ(tabela->textos_linha(1), (QStringList{"5", "6", "1", "0.1"}));
}

TEST_F(Tabela, OnlyALeftDoubleClickOnADataCellOpensTheEditor)
{
    montar_resultados();
    // Two rows fill only the top of the view, so a point 5 pixels above its bottom edge lies on no
    // cell.
    const QPoint abaixo(centro(0, 0).x(), vista()->height() - 5);
    duplo_clique(vista(), abaixo);
    EXPECT_TRUE(sem_editor()) << "empty space";
    duplo_clique(tabela->header()->viewport(), tabela->header()->viewport()->rect().center());
    EXPECT_TRUE(sem_editor()) << "heading";
    duplo_clique(vista(), centro(1, 1), Qt::RightButton);
    EXPECT_TRUE(sem_editor()) << "right button";
    // The same cell opens with the left button, which shows that the refusal just before was due
    // to the button.
    duplo_clique(vista(), centro(1, 1));
    editor_em(1, 1, "6");
}

// One way to end an edit: nome becomes part of the test name, so it must be unique and made of
// letters, digits or underscores; acao gets the fixture with the editor open on row 0, column 1.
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
    // Nothing was selected, so the 5 lands after the stored 3; this proves there is unsaved text
    // to drop.
    ASSERT_EQ(tabela->entry()->text(), "35");
    GetParam().acao(*this);
    EXPECT_TRUE(esperar([&] { return sem_editor(); }));
    EXPECT_EQ(tabela->textos_linha(0), (QStringList{"1", "3", "2", "0.1"}));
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
                                       EXPECT_EQ(e.tabela->selectedItems(), QList{e.tabela->topLevelItem(1)});
                                   }},
                      Encerramento{"LeftPressOnHeading",
                                   [](Tabela& t) {
                                       QWidget* cabecalho = t.tabela->header()->viewport();
                                       QTest::mouseClick(cabecalho, Qt::LeftButton, Qt::NoModifier,
                                                         cabecalho->rect().center());
                                   }},
                      Encerramento{"LeftPressOnHorizontalScrollbar",
                                   [](Tabela& t) {
                                       QScrollBar* b = t.tabela->hsb();
                                       QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier,
                                                         b->rect().center());
                                   }},
                      Encerramento{"MiddlePressOnHorizontalScrollbar",
                                   [](Tabela& t) {
                                       QScrollBar* b = t.tabela->hsb();
                                       QTest::mouseClick(b, Qt::MiddleButton, Qt::NoModifier,
                                                         b->rect().center());
                                   }},
                      Encerramento{"SwitchToAnotherWindow",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       e.outra = std::make_unique<QWidget>();
                                       e.outra->show();
                                       e.outra->activateWindow();
                                       // The edit has to end because the other window really
                                       // became active, so the action waits for that.
                                       ASSERT_TRUE(QTest::qWaitForWindowActive(e.outra.get()));
                                   }},
                      Encerramento{"SizeChange",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       e.janela->resize(e.janela->width() + 40, e.janela->height() + 30);
                                   }},
                      Encerramento{"RowsClearedByOtherCode",
                                   [](Tabela& t) {
                                       Tabela& e = t;
                                       e.tabela->apagar_todas_linhas();
                                       EXPECT_TRUE(esperar([&] { return e.sem_editor(); }));
                                       // The row is put back with its first values because the
                                       // test's last check reads row 0 for every case; the wait
                                       // before it makes sure the editor closed on the clearing
                                       // itself.
                                       e.tabela->adicionar_linha({"1", "3", "2", "0.1"});
                                   }}),
    [](const ::testing::TestParamInfo<Encerramento>& i) { return std::string(i.param.nome); });

TEST_F(Tabela, TabDropsTheTextAndMovesToTheNextCell)
{
    int chamadas = 0;
    // The validator and the empty third cell are there to show that Tab skips validation; Return
    // on that cell would be refused.
    OpcoesPowerTable op = opcoes_validando();
    op.exec_func = [&] { ++chamadas; };
    montar(op, {{"1", "3", "", "0.1"}});
    editar(0, 1);
    digitar("5");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(tabela->textos_linha(0), (QStringList{"1", "3", "", "0.1"}));
    editor_em(0, 2, "");
    // Not validated either: the empty cell is left without complaint.
    tecla(Qt::Key_Tab);
    editor_em(0, 3, "0.1");
    EXPECT_TRUE(tabela->lbl_verif()->text().isEmpty());
    tecla(Qt::Key_Tab);
    EXPECT_TRUE(esperar([&] { return sem_editor(); }));
    // Tab stores nothing, so the callback never ran in three moves.
    EXPECT_EQ(chamadas, 0);
}

TEST_F(Tabela, FailedValidationKeepsTheEditorRedUntilTheNextKey)
{
    const OpcoesPowerTable op = opcoes_validando();
    montar(op, {});
    tabela->insert_line();
    // The new row's editor may open only after insert_line() returns, so it is awaited.
    ASSERT_TRUE(esperar([&] { return tabela->entry() != nullptr; }));
    QLineEdit* e = tabela->entry();

    tecla(Qt::Key_Return);
    QTest::qWait(50); // the prompt must not relayout the table and so end the edit
    editor_em(0, 0, "");
    // Still the same editor object, not a new one opened on the same cell.
    EXPECT_EQ(tabela->entry(), e);
    EXPECT_EQ(e->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(tabela->lbl_verif()->text(), op.error_prompt);
    EXPECT_EQ(tabela->textos_linha(0).value(0), "");

    digitar("ã");
    EXPECT_EQ(e->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(tabela->lbl_verif()->text().isEmpty());

    tecla(Qt::Key_Return);
    EXPECT_EQ(tabela->textos_linha(0).value(0), "ã");
    editor_em(0, 1, "");
    // The red belongs to the refused entry and must not carry over to the next cell's editor.
    EXPECT_EQ(tabela->entry()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(Tabela, WheelIsSwallowedOnlyWhileEditing)
{
    // Sixty rows overflow the window, so there is something to scroll.
    montar(opcoes_resultados(), linhas_numeradas(60));
    editar(0, 0);
    rodar(vista());
    // The wheel is tried over the view and over the editor, as either can receive it.
    rodar(tabela->entry());
    EXPECT_EQ(tabela->vsb()->value(), 0);
    tecla(Qt::Key_Escape);
    ASSERT_TRUE(esperar([&] { return sem_editor(); }));
    rodar(vista());
    // The same notch scrolls once the edit is over, so the zero above was not for want of range.
    EXPECT_GT(tabela->vsb()->value(), 0);
}

TEST_F(Tabela, ScrollingVerticallyKeepsTheEditorOnItsCell)
{
    montar(opcoes_resultados(), linhas_numeradas(60));
    editar(3, 1);
    tabela->vsb()->setValue(tabela->vsb()->value() + 2);
    ASSERT_NE(tabela->entry(), nullptr);
    // visualRect() follows the scroll position, so equality after each move means that the editor
    // travelled with its cell.
    EXPECT_EQ(tabela->entry()->geometry(), tabela->visualRect(indice(3, 1)));
    tabela->vsb()->setValue(40);
    EXPECT_EQ(tabela->entry()->geometry(), tabela->visualRect(indice(3, 1)));
    digitar("9");
    tecla(Qt::Key_Return);
    // The stored 1 plus the typed 9: after scrolling, the editor still writes to row 3.
    EXPECT_EQ(tabela->textos_linha(3).value(1), "19");
}

TEST_F(Tabela, InsertLineGoesAfterTheLastSelectedRowAndOpensItsFirstCell)
{
    struct Caso {
        int linhas;
        QList<int> selecao;
        int posicao;
    };
    // With no selection the row goes to the end; with rows 1 and 4 selected it goes to 5, just
    // after the last of them. Forty rows put the end out of view, which tests that the new row is
    // scrolled to.
    const Caso casos[] = {{6, {}, 6}, {6, {1, 4}, 5}, {40, {}, 40}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.posicao);
        montar(opcoes_resultados(), linhas_numeradas(caso.linhas));
        selecionar(caso.selecao);
        EXPECT_EQ(tabela->selecionados_var(), "Selecionado(s): " + QString::number(caso.selecao.size()));
        QTest::mouseClick(botao("+ Adicionar linha"), Qt::LeftButton);

        QStringList esperado;
        for (const QStringList& l : linhas_numeradas(caso.linhas))
            esperado << l[0];
        esperado.insert(caso.posicao, "");
        EXPECT_EQ(coluna0(), esperado);
        EXPECT_EQ(tabela->textos_linha(caso.posicao), (QStringList{"", "", "", ""}));
        // The new row replaces the old selection, hence the count of 1 below.
        EXPECT_EQ(tabela->selectedItems(), QList{tabela->topLevelItem(caso.posicao)});
        EXPECT_EQ(tabela->selecionados_var(), "Selecionado(s): 1");
        ASSERT_TRUE(esperar([&] { return tabela->entry() != nullptr; }));
        editor_em(caso.posicao, 0, "");
        EXPECT_TRUE(vista()->rect().contains(tabela->entry()->geometry()));
    }
}

TEST_F(Tabela, DeleteRemovesTheSelectedRowsAndResetsTheCounter)
{
    struct Caso {
        QList<int> selecao;
        bool pela_tecla;
        QStringList restantes;
    };
    // An empty selection must delete nothing; the other two cases cover the Delete key and the
    // button.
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
        EXPECT_TRUE(tabela->selectedItems().isEmpty());
        EXPECT_EQ(tabela->selecionados_var(), "Selecionado(s): 0");
    }
}

TEST_F(Tabela, ExitValidationHighlightsSelectedRowsWithAFailingValue)
{
    OpcoesPowerTable op = opcoes_validando();
    op.on_exit_validate = true;
    montar(op, {{"", "1", "2", "3"}, {"4", "5", "6", "7"}, {"", "8", "9", "10"}});
    // Reads a row's highlight as a whole: all four cells red or none. A cell with no background
    // returns an invalid QVariant, and any other colour is reported as a failure.
    const auto vermelha = [&](int linha) {
        const QTreeWidgetItem* item = tabela->topLevelItem(linha);
        int vermelhas = 0;
        for (int c = 0; c < 4; ++c) {
            const QVariant v = item->data(c, Qt::BackgroundRole);
            if (v.isValid() && v.value<QBrush>().color() == QColor(Qt::red))
                ++vermelhas;
            else if (v.isValid())
                ADD_FAILURE() << "unexpected background in row " << linha;
        }
        EXPECT_TRUE(vermelhas == 0 || vermelhas == 4) << "row " << linha;
        return vermelhas == 4;
    };

    editar(1, 1);
    // Selected from code because a click elsewhere in the table would itself end the edit.
    tabela->topLevelItem(0)->setSelected(true);
    tecla(Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_TRUE(vermelha(0));
    EXPECT_FALSE(vermelha(1));
    // Row 2 has the same empty first cell as row 0, so only the selection tells them apart.
    EXPECT_FALSE(vermelha(2)) << "not selected";
    EXPECT_EQ(tabela->lbl_verif()->text(), op.error_prompt);

    // Mending the row and ending an edit on it takes the highlight away.
    editar(0, 0);
    digitar("x");
    tecla(Qt::Key_Return);
    editor_em(0, 1, "1");
    // Return has already opened the next cell's editor, so the highlight goes when the cell is
    // stored, not when editing stops altogether.
    EXPECT_FALSE(vermelha(0));
    EXPECT_TRUE(tabela->lbl_verif()->text().isEmpty());
}

TEST_F(Tabela, GetValuesReadsAColumnARowOrTheMatrix)
{
    montar(opcoes_resultados(), {{"1", "007", "6", "0.5"}, {"2", "-3", "-5", "OFF"}, {"3", "1.50", "x", ""}});
    const Linha l0{inteiro("1"), inteiro("7"), inteiro("6"), texto("0.5")};
    const Linha l1{inteiro("2"), inteiro("-3"), inteiro("-5"), texto("OFF")};
    const Linha l2{inteiro("3"), texto("1.50"), texto("x"), texto("")};
    using Pos = std::optional<std::variant<int, QString>>;
    struct Caso {
        std::optional<QString> coluna;
        Pos linha;
        std::variant<Linha, Matriz> esperado;
    };
    // A column alone reads downwards and a row alone reads across; negative rows count from the
    // end, so with three rows -1 is l2 and -3 is l0. The matrix needs \"all\" in both places.
    const Caso casos[] = {
        {"Erro", std::nullopt, Linha{inteiro("6"), inteiro("-5"), texto("x")}},
        {"Padrão", std::nullopt, Linha{inteiro("1"), inteiro("2"), inteiro("3")}},
        {std::nullopt, 0, l0},
        {std::nullopt, -1, l2},
        {std::nullopt, -3, l0},
        {"all", QString("all"), Matriz{l0, l1, l2}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(tabela->get_values(c.coluna, c.linha), c.esperado) << c.coluna.value_or("-").toStdString();
    EXPECT_EQ(tabela->get_matrix(), (Matriz{l0, l1, l2}));

    enum class Erro { argumento, faixa };
    struct Falha {
        std::optional<QString> coluna;
        Pos linha;
        Erro erro;
    };
    // Neither argument, a row together with a named column, an unknown column, or \"all\" on one
    // side only is an invalid argument. Three rows accept -3 to 2, so 3 and -4 are out of range.
    const Falha falhas[] = {
        {std::nullopt, std::nullopt, Erro::argumento},
        {"Erro", 0, Erro::argumento},
        {"Erro", QString("all"), Erro::argumento},
        {"Nada", std::nullopt, Erro::argumento},
        {"all", std::nullopt, Erro::argumento},
        {std::nullopt, QString("all"), Erro::argumento},
        {std::nullopt, 3, Erro::faixa},
        {std::nullopt, -4, Erro::faixa},
    };
    for (const Falha& f : falhas) {
        SCOPED_TRACE(f.coluna.value_or("-").toStdString());
        if (f.erro == Erro::argumento)
            EXPECT_THROW(tabela->get_values(f.coluna, f.linha), std::invalid_argument);
        else
            EXPECT_THROW(tabela->get_values(f.coluna, f.linha), std::out_of_range);
    }
}

TEST_F(Tabela, AShortRowReadsBackItsOwnValuesAndGrowsWhenAMissingCellIsStored)
{
    montar(opcoes_resultados(), {{"1", "2"}});
    EXPECT_EQ(tabela->textos_linha(0), (QStringList{"1", "2"}));
    EXPECT_EQ(tabela->valores_linha(0), (Linha{inteiro("1"), inteiro("2")}));
    // Read by column, the missing cell counts as empty text, although the row itself gives back
    // only its two values.
    EXPECT_EQ(tabela->get_values("Incerteza"), (std::variant<Linha, Matriz>(Linha{texto("")})));

    editar(0, 3);
    editor_em(0, 3, "");
    digitar("9");
    tecla(Qt::Key_Return);
    // Storing column 3 also fills the gap at column 2 with an empty text, so the row becomes four
    // cells long.
    EXPECT_EQ(tabela->textos_linha(0), (QStringList{"1", "2", "", "9"}));
    EXPECT_EQ(tabela->topLevelItem(0)->text(2), "");
}

TEST_F(Tabela, HeightHintShowsTheConfiguredRowsUnderTheHeader)
{
    montar(opcoes_resultados(), linhas_numeradas(30));
    // The window takes its own hint for height, which lets the table reach the height it asks for.
    janela->resize(janela->width(), janela->sizeHint().height());
    ASSERT_TRUE(esperar([&] { return tabela->height() == tabela->sizeHint().height(); }));
    EXPECT_EQ(tabela->headerItem()->text(1), "Mensurando");
    // Index 15 is the sixteenth row, the last that must fit whole; index 16 must not, so a hint
    // that is too tall fails as well.
    const QRect ultima = tabela->visualRect(indice(15, 0));
    EXPECT_TRUE(vista()->rect().contains(ultima)) << ultima.bottom() << " > " << vista()->height();
    EXPECT_FALSE(vista()->rect().contains(tabela->visualRect(indice(16, 0))));
}
