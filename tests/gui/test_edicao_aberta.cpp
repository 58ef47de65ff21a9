// A value typed in the results table without Enter, then a command of the
// main window: the command takes the value as typed.

#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"
#include "support/interacao.h"
#include "support/relogio_fixo.h"
#include "unit/test_pdf_leitura.h"
#include "widgets/tabela_editavel.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qpc;

namespace {

// Fixture with a main window over a temporary database and a temporary certificate folder. The
// clock stands still, so the name of an emitted PDF is known beforehand, and the message boxes and
// file choices are scripted through dialogos.
class EdicaoAberta : public ::testing::Test {
public:
    void SetUp() override
    {
        // The schema and the certificate folder are ready before a test sends a command. The
        // folder is pasta, the same one arquivo() builds its paths in.
        instalacao.executar(teste::BancoTemporario::esquema());
        definir_local_instalado(instalacao.pasta());
        instalacao.configurar_pasta_certificados(pasta.path());
        montar();
    }
    void TearDown() override
    {
        // The window goes while the installation is still set, and only then is the location
        // emptied, since it lives outside the fixture and the next test would inherit it.
        root.reset();
        definir_local_instalado(QString());
    }

    // A main window afresh.
    void montar()
    {
        // Assigning the new root destroys the window of an earlier call together with its
        // children. The Principal_ux belongs to root, so ux is never deleted by hand, and a
        // pointer kept from before a second call dangles.
        root = std::make_unique<QWidget>();
        ux = new Principal_ux(root.get(), aplicar_tema());
        root->show();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        // A certificate the checks find nothing wrong with.
        ux->ficha().definir("n_certificado", "123/26");
        // One year after the fixed clock's 5 March 2026.
        ux->ficha().definir("validate_certificado", "05/03/2027");
        ux->ficha().definir("n_serie", "TR-0042");
        // Reading 1.003 against 1.000 gives the error 0.003. The tests overwrite the 1.003 and
        // then look for any trace of it.
        ux->resultados().adicionar_linha({"1.000", "1.003", "0.003", ""});
    }

    // Opens the editor on the Mensurando of the first row and types over it,
    // without Enter.
    void digitar_sem_enter(const QString& texto)
    {
        // Column 1 is the Mensurando. Press, release, double click, release is the order in which
        // a real double click reaches the viewport.
        TabelaEditavel* t = ux->tabela();
        const QPoint p = t->visualRect(t->model()->index(0, 1)).center();
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, p);
        ASSERT_NE(t->editor(), nullptr);
        // The editor is asked for again at each poll, as it may be closed in the meantime. Waiting
        // for the focus matters because the command must find the editor in use.
        ASSERT_TRUE(QTest::qWaitFor([t] { return t->editor() && t->editor()->hasFocus(); }));
        // With the old text selected, the first key replaces it; otherwise the digits would join
        // the 1.003.
        t->editor()->selectAll();
        teste::digitar(t->editor(), texto);
    }

    QString arquivo(const QString& nome) const { return pasta.path() + "/" + nome; }

    teste::RelogioFixo relogio{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    teste::DialogosRoteirizados dialogos;
    teste::BancoTemporario instalacao;
    QTemporaryDir pasta;
    std::unique_ptr<QWidget> root;
    Principal_ux* ux = nullptr;
};

} // namespace

TEST_F(EdicaoAberta, F5EmitsTheValueTypedWithoutEnter)
{
    digitar_sem_enter("1.234");
    // The key goes to the open editor, not to the window, so the edit is still pending when the
    // command starts.
    QTest::keyClick(ux->tabela()->editor(), Qt::Key_F5);
    // The streamed text is evaluated only when the check fails, so caixas[0] is not read from an
    // empty list.
    EXPECT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
    const teste::PdfLido pdf(ler_arquivo(arquivo("2026-03-05_14-07-09.pdf")));
    ASSERT_TRUE(pdf.valido());
    // The reading 1.234 minus 1.000 gives 0.234, and the certificate prints all three with commas.
    const QString texto = pdf.paginas.at(0).texto();
    // The error follows the typed reading, as after Enter.
    EXPECT_TRUE(texto.contains("1,000 1,234 0,234")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("1,003")) << texto.toStdString();
    EXPECT_EQ(ux->tabela()->editor(), nullptr);
}

TEST_F(EdicaoAberta, SaveNewOpenAndCloseTakeTheValueTypedWithoutEnter)
{
    // One way of leaving the edit. roteiro runs before comando, because the answers must be queued
    // by the time the command asks for them.
    struct Caso {
        const char* nome;
        std::function<void(EdicaoAberta&)> roteiro; // the answers the command will ask for
        std::function<void(EdicaoAberta&)> comando;
        const char* salvo; // the file the value must be in, if any
    };
    // The key and modifiers are captured by value, since the returned function outlives this call.
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        return [k, m](EdicaoAberta& t) { QTest::keyClick(t.ux->tabela()->editor(), k, m); };
    };
    // For a command that would discard the record: first yes to saving, then the file to save to.
    const auto perguntar_e_salvar = [](const char* nome) {
        return [nome](EdicaoAberta& t) {
            t.dialogos.responder(Resposta::sim);
            t.dialogos.escolher(t.arquivo(nome));
        };
    };
    const auto perguntar_e_cancelar = [](EdicaoAberta& t) { t.dialogos.responder(Resposta::cancelar); };
    const Caso casos[] = {
        {"Ctrl+S", [](EdicaoAberta& t) { t.dialogos.escolher(t.arquivo("ctrl_s.qpcx")); }, tecla(Qt::Key_S),
         "ctrl_s.qpcx"},
        {"Save button", [](EdicaoAberta& t) { t.dialogos.escolher(t.arquivo("botao.qpcx")); },
         [](EdicaoAberta& t) {
             for (QPushButton* b : t.root->findChildren<QPushButton*>())
                 if (b->toolTip() == "Salvar Calibração (Ctrl-S)")
                     teste::clicar(b);
         },
         "botao.qpcx"},
        {"Ctrl+N", perguntar_e_salvar("novo.qpcx"), tecla(Qt::Key_N), "novo.qpcx"},
        {"Ctrl+O", perguntar_e_cancelar, tecla(Qt::Key_O), nullptr},
        {"close", perguntar_e_cancelar, [](EdicaoAberta& t) { t.root->close(); }, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new window for each case, as the previous one may hold a saved or emptied record.
        montar();
        // The cancel cases count exactly one box, so those of earlier cases must go.
        dialogos.caixas.clear();
        digitar_sem_enter("1.234");
        c.roteiro(*this);
        c.comando(*this);
        EXPECT_EQ(ux->tabela()->editor(), nullptr);
        if (c.salvo) {
            // The file keeps the value as typed, quoted and with a point.
            const QByteArray salvo = ler_arquivo(arquivo(c.salvo));
            EXPECT_TRUE(salvo.contains("\"1.234\"")) << salvo.toStdString();
            EXPECT_FALSE(salvo.contains("1.003")) << salvo.toStdString();
        } else {
            // Asked about, as unsaved work, and kept on screen.
            ASSERT_EQ(dialogos.caixas.size(), 1u);
            EXPECT_EQ(dialogos.caixas[0].texto, "Você deseja salvar esses dados de calibração?");
            EXPECT_TRUE(root->isVisible());
            EXPECT_EQ(ux->resultados().texto(0, 1), "1.234");
        }
    }
}
