// "Conformidade" over the main window: the setting edited in the dialog, the
// worked-out column beside Erro, recomputed as the table is edited.

#include "app/conformidade_ux.h"
#include "app/grafico_conformidade_ux.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "support/dialogos_roteirizados.h"
#include "support/relogio_fixo.h"
#include "widgets/modelo_tabela.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qpc;

namespace {

// A fresh main window per test, with the sheet and table filled so the verdicts can be worked out
// by hand. abrir() hands out the open dialog, coluna(), celula() and cor() read the worked-out
// column from the model, and editar() changes a cell through mouse and key events.
class DialogoConformidade : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<QWidget>();
        ux = new Principal_ux(root.get(), tema);
        root->show();
        ux->ficha().definir("unidade", "bar");
        // The percentage is taken of this span of 10 bar: 0.5 % of it is a tolerance of 0.05.
        ux->ficha().definir("faixa_indicacao", "0 a 10");
        // Against 0.05, the errors are well inside (0.010), inside until their Incerteza is added
        // (0.045) and outside (0.060). The last row has no Incerteza, so it gets no verdict.
        ux->resultados().substituir({{"2.000", "2.010", "0.010", "0.010"},
                                     {"4.000", "4.045", "0.045", "0.010"},
                                     {"6.000", "6.060", "0.060", "0.010"},
                                     {"8.000", "8.000", "0.000", ""}});
    }

    Conformidade_ux* abrir()
    {
        // A dialog closed before is gone first, so the one found is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(root->findChild<Conformidade_ux*>(), nullptr);
        // click() comes back with the dialog still open, so a test can go on to fill its fields
        // line by line.
        ux->botao_conformidade()->click();
        auto* d = root->findChild<Conformidade_ux*>();
        EXPECT_NE(d, nullptr);
        return d;
    }

    // The count of stored columns doubles as the model index of the first column after them. It is
    // not the place on screen, which the header decides.
    int coluna() const { return ux->tabela()->modelo_tabela().colunas_guardadas(); }
    QVariant celula(int linha, int papel = Qt::DisplayRole) const
    {
        ModeloTabela& m = ux->tabela()->modelo_tabela();
        return m.data(m.index(linha, coluna()), papel);
    }
    QColor cor(int linha) const { return celula(linha, Qt::ForegroundRole).value<QBrush>().color(); }

    // A real double click, the text typed key by key, Return.
    void editar(int linha, int coluna_dados, const QString& texto)
    {
        TabelaEditavel* t = ux->tabela();
        const QPoint p = t->visualRect(t->model()->index(linha, coluna_dados)).center();
        QTest::mousePress(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        // A fatal assertion in a helper ends the helper alone; the test goes on and fails at its
        // next comparison.
        ASSERT_NE(t->editor(), nullptr);
        // The typed keys must replace the old text, not be inserted into it.
        t->editor()->selectAll();
        QTest::keyClicks(t->editor(), texto);
        QTest::keyClick(t->editor(), Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the window under root goes first, while the
    // theme, the scripted dialogs and the clock still exist.
    teste::RelogioFixo relogio{QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    teste::DialogosRoteirizados dialogos;
    DefinicaoTema tema = aplicar_tema();
    std::unique_ptr<QWidget> root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(DialogoConformidade, TheSettingGivesTheColumnBesideErroColouredByRoleAndRecomputedOnEdit)
{
    // Nothing requested: no column.
    EXPECT_TRUE(ux->tabela()->isColumnHidden(coluna()));

    Conformidade_ux* d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->solicitada()->isChecked());
    d->solicitada()->setChecked(true);
    // Choosing by the stored enum value keeps the test independent of the order of the entries.
    d->forma()->setCurrentIndex(d->forma()->findData(static_cast<int>(FormaTolerancia::percentual_faixa)));
    d->percentual()->setText("0,5");
    d->regra()->setCurrentIndex(d->regra()->findData(static_cast<int>(RegraDecisao::banda_guarda_u)));
    d->especificacao()->setText("classe 0,5");
    // The dialog's chart follows the fields before anything is kept.
    ASSERT_EQ(d->grafico()->grafico().pontos.size(), 3u);
    EXPECT_DOUBLE_EQ(d->grafico()->grafico().tolerancia_superior.front().second, 0.05);
    EXPECT_TRUE(d->resumo()->text().contains("Resultado: 1 de 4 pontos conformes"))
        << d->resumo()->text().toStdString();
    EXPECT_FALSE(ux->principal().conformidade().configuracao().has_value());
    d->botao_ok()->click();

    const auto& guardada = ux->principal().conformidade().configuracao();
    ASSERT_TRUE(guardada.has_value());
    // Typed with a comma, kept with a point; the reopened dialog shows the comma again.
    EXPECT_EQ(guardada->percentual, "0.5");
    EXPECT_EQ(guardada->regra, RegraDecisao::banda_guarda_u);
    EXPECT_TRUE(ux->principal().alterado());

    // Shown right after Erro, before Incerteza.
    QHeaderView* cabeca = ux->tabela()->header();
    EXPECT_FALSE(ux->tabela()->isColumnHidden(coluna()));
    EXPECT_EQ(cabeca->visualIndex(coluna()), cabeca->visualIndex(2) + 1);
    EXPECT_EQ(ux->tabela()->model()->headerData(coluna(), Qt::Horizontal).toString(), "Conformidade");
    // The guard band takes the Incerteza off the tolerance, 0.05 - 0.010 = 0.04: 0.010 passes,
    // 0.045 and 0.060 do not.
    EXPECT_EQ(celula(0).toString(), "Conforme");
    EXPECT_EQ(celula(1).toString(), "Não conforme");
    EXPECT_EQ(celula(2).toString(), "Não conforme");
    EXPECT_EQ(celula(3).toString(), "sem avaliação");
    EXPECT_EQ(cor(0), tema.cor("success"));
    EXPECT_EQ(cor(1), tema.cor("danger"));
    EXPECT_EQ(celula(3, Qt::ToolTipRole).toString(), "sem Incerteza numérica");

    // Editing the row's reading (its Erro follows) and its Incerteza redoes the column.
    editar(1, 1, "4.030");
    // The Erro becomes 4.030 - 4.000 = 0.030, now under 0.04, so the verdict turns. QTRY_COMPARE
    // handles events until the value arrives.
    QTRY_COMPARE(ux->resultados().texto(1, 2), QString("0.030"));
    QTRY_COMPARE(celula(1).toString(), QString("Conforme"));
    editar(3, 3, "0.010");
    QTRY_COMPARE(celula(3).toString(), QString("Conforme"));

    // The non-binary rule in the dialog: the conditional words, in the warning role.
    d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->solicitada()->isChecked());
    EXPECT_EQ(d->percentual()->text(), "0,5");
    d->regra()->setCurrentIndex(d->regra()->findData(static_cast<int>(RegraDecisao::nao_binaria)));
    d->botao_ok()->click();
    editar(0, 1, "2.045");
    // Erro 0.045 lies between 0.04 and 0.05: within the tolerance, but not by the whole Incerteza.
    QTRY_COMPARE(celula(0).toString(), QString("Conforme condicional"));
    EXPECT_EQ(cor(0), tema.cor("warning"));
    // Erro 0.060 is exactly 0.05 + 0.010, and that edge still counts as conditional.
    EXPECT_EQ(celula(2).toString(), "Não conforme condicional");

    // The column itself is never edited: a double click opens no editor.
    TabelaEditavel* t = ux->tabela();
    const QPoint p = t->visualRect(t->model()->index(0, coluna())).center();
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(t->editor(), nullptr);

    // Cancel keeps nothing; unticking the request takes the statement away.
    d = abrir();
    d->percentual()->setText("9");
    d->botao_cancelar()->click();
    EXPECT_EQ(ux->principal().conformidade().configuracao()->percentual, "0.5");
    d = abrir();
    // The request is withdrawn only on OK, like any other change in the dialog.
    d->solicitada()->setChecked(false);
    d->botao_ok()->click();
    EXPECT_FALSE(ux->principal().conformidade().configuracao().has_value());
    EXPECT_TRUE(ux->tabela()->isColumnHidden(coluna()));
}
