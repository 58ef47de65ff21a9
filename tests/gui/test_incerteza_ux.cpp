// "Incerteza de medição" over the main window: the budget edited in the
// dialog, "Aplicar" filling the table, and the mark of a cell that differs.

#include "app/incerteza_ux.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"
#include "widgets/modelo_tabela.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;

namespace {

// Fixture with a main window holding two result rows whose uncertainty, column 3, is still empty.
// No database is set up, since the budget is reached through principal().
class DialogoIncerteza : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<QWidget>();
        ux = new Principal_ux(root.get(), aplicar_tema());
        root->show();
        ux->ficha().definir("unidade", "bar");
        // Written with a comma, as a user would; the budget must read it as 0.1.
        ux->ficha().definir("resolucao", "0,1");
        ux->resultados().substituir({{"10.0", "10.1", "0.1", ""}, {"20.0", "19.9", "-0.1", ""}});
    }

    // A function that returns a value can't use ASSERT, so a missing dialog is only reported here
    // and each caller must assert on the pointer before using it.
    Incerteza_ux* abrir()
    {
        ux->botao_incerteza()->click();
        auto* d = root->findChild<Incerteza_ux*>();
        EXPECT_NE(d, nullptr);
        return d;
    }

    void digitar(Incerteza_ux* d, int linha, int coluna, const QString& texto)
    {
        // Changing the item's text sets off the same change signal as an edit by hand, so the
        // dialog recalculates. The item must already exist.
        d->componentes()->item(linha, coluna)->setText(texto);
    }

    QVariant papel(int linha, int p) const
    {
        // Column 3 holds the uncertainty; its tooltip tells where the value came from and its
        // foreground is the mark.
        ModeloTabela& m = ux->tabela()->modelo_tabela();
        return m.data(m.index(linha, 3), p);
    }

    teste::RelogioFixo relogio{QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    teste::DialogosRoteirizados dialogos;
    std::unique_ptr<QWidget> root;
    Principal_ux* ux = nullptr;
};

} // namespace

// U_p = 0.05 (k = 2) and the record's resolution 0.1:
// u_c = √(0.025² + 0.1²/12) = 0.038188, U = 0.076376 → 0.077.
TEST_F(DialogoIncerteza, AplicarFillsTheTableAndADifferingCellIsMarked)
{
    Incerteza_ux* d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Incerteza de medição");
    EXPECT_FALSE(d->botao_aplicar()->isEnabled()) << "nothing to apply yet";
    // The standard becomes row 0 and the resolution row 1. The standard has no value yet, so
    // Aplicar stays disabled until 0,05 is typed into row 0.
    d->botao_adicionar(EspecieComponente::padrao)->click();
    d->botao_adicionar(EspecieComponente::resolucao)->click();
    ASSERT_EQ(d->componentes()->rowCount(), 2);
    EXPECT_FALSE(d->botao_aplicar()->isEnabled()) << d->problemas()->text().toStdString();
    EXPECT_TRUE(d->problemas()->text().contains("Padrão: falta o valor."));
    digitar(d, 0, Incerteza_ux::col_valor, "0,05");
    EXPECT_TRUE(d->problemas()->text().isEmpty()) << d->problemas()->text().toStdString();
    ASSERT_TRUE(d->botao_aplicar()->isEnabled());
    // The preview follows the edit before anything is applied.
    EXPECT_EQ(d->resultados_linhas()->item(0, 5)->text(), "0,077");
    EXPECT_EQ(ux->resultados().texto(0, 3), "");

    // Neither component depends on the reading, so both rows get the same U. The table stores it
    // with a point, while the preview shows a comma.
    d->botao_aplicar()->click();
    EXPECT_EQ(ux->resultados().texto(0, 3), "0.077");
    EXPECT_EQ(ux->resultados().texto(1, 3), "0.077");
    EXPECT_TRUE(ux->principal().alterado());
    ASSERT_EQ(ux->principal().orcamento().orcamento().componentes.size(), 2u);
    EXPECT_EQ(ux->principal().orcamento().orcamento().componentes[0].valor, "0.05") << "stored with a point";
    EXPECT_EQ(papel(0, Qt::ToolTipRole).toString(), "Do orçamento de incerteza");
    // An invalid foreground means no mark: the cell equals what the budget gives.
    EXPECT_FALSE(papel(0, Qt::ForegroundRole).isValid());

    // A typed value that differs is marked, and the mark belongs to the value,
    // not to the row's position: it goes with the row when one above leaves.
    ux->resultados().definir_texto(1, 3, "0.05", ModeloResultados::Origem::usuario);
    EXPECT_EQ(papel(1, Qt::ToolTipRole).toString(), "Digitada: difere do orçamento de incerteza (U = 0,077)");
    EXPECT_TRUE(papel(1, Qt::ForegroundRole).isValid());
    // The marked second row becomes row 0 and must still be marked there.
    ux->resultados().remover_linhas({0});
    EXPECT_TRUE(papel(0, Qt::ForegroundRole).isValid());
    // Compared as numbers, not as text: 0.0770 equals 0.077.
    ux->resultados().definir_texto(0, 3, "0.0770", ModeloResultados::Origem::usuario);
    EXPECT_FALSE(papel(0, Qt::ForegroundRole).isValid()) << "the same number";
    // A budget changed elsewhere moves the mark with it.
    d->close();
    QApplication::processEvents();
    // With U_p = 0.5, u_c = √(0.25² + 0.1²/12) = 0.2517 and U is about 0.50, so the 0.0770 in the
    // cell differs again without being touched.
    OrcamentoIncerteza outro = ux->principal().orcamento().orcamento();
    outro.componentes[0].valor = "0.5";
    ux->principal().orcamento().definir(outro);
    EXPECT_TRUE(papel(0, Qt::ForegroundRole).isValid());
}

TEST_F(DialogoIncerteza, ReopensWithTheBudgetAndCancelKeepsNothing)
{
    OrcamentoIncerteza o;
    o.componentes.push_back(componente_padrao(EspecieComponente::repetibilidade));
    o.componentes.back().valor = "0.02";
    o.componentes.back().n = "5";
    // Rows count from 1 here, so this is the second row, index 1 in the results table.
    o.componentes.back().linhas = {2};
    ux->principal().orcamento().definir(o);

    Incerteza_ux* d = abrir();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->componentes()->rowCount(), 1);
    EXPECT_EQ(d->componentes()->item(0, Incerteza_ux::col_valor)->text(), "0,02");
    EXPECT_EQ(d->componentes()->item(0, Incerteza_ux::col_linhas)->text(), "2");
    EXPECT_EQ(d->editado(), o);
    // Only row 2 is computed: row 1 has no contribution.
    EXPECT_EQ(d->resultados_linhas()->item(0, 5)->text(), "");
    EXPECT_FALSE(d->resultados_linhas()->item(0, 7)->text().isEmpty());
    // Five readings leave 4 degrees of freedom, for which the coverage factor at 95.45 % is 2.87
    // instead of 2.
    EXPECT_EQ(d->resultados_linhas()->item(1, 4)->text(), "2,87");

    digitar(d, 0, Incerteza_ux::col_linhas, "1 a 2");
    // A single reading leaves no degrees of freedom, so OK must be disabled. The row list "1 a 2"
    // typed before it is valid.
    digitar(d, 0, Incerteza_ux::col_n, "1");
    EXPECT_FALSE(d->botao_ok()->isEnabled());
    d->botao_cancelar()->click();
    QApplication::processEvents();
    // The edits were made on the dialog's own copy; the stored budget still equals o.
    EXPECT_EQ(ux->principal().orcamento().orcamento(), o);
    EXPECT_EQ(root->findChild<Incerteza_ux*>(), nullptr);
}

TEST(IncertezaLinhas, ReadsRowListsAndWritesThemBack)
{
    struct Caso {
        const char* texto;
        bool lido;
        std::vector<int> linhas;
        const char* escrito;
    };
    // Commas and semicolons separate, a hyphen or "a" makes a range, and the result is sorted
    // without duplicates. Row 0, a reversed range and an open range are refused. Writing back uses
    // one form: "5;1 a 2" returns as "1-2, 5".
    const Caso casos[] = {
        {"", true, {}, ""},
        {"1-3, 5", true, {1, 2, 3, 5}, "1-3, 5"},
        {"5;1 a 2", true, {1, 2, 5}, "1-2, 5"},
        {" 2 , 2 ", true, {2}, "2"},
        {"0", false, {}, ""},
        {"3-1", false, {}, ""},
        {"x", false, {}, ""},
        {"1-", false, {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The 99 shows that the list is replaced, not appended to, and that a refused text leaves
        // it empty.
        std::vector<int> linhas = {99};
        EXPECT_EQ(Incerteza_ux::ler_linhas(c.texto, linhas), c.lido);
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(Incerteza_ux::texto_linhas(linhas), c.escrito);
    }
}
