/*
 * Exercises the shared interface helpers: theme, icon glyphs, images, bound fields, the date entry
 * and the message boxes. The theme is state of the whole application, so the test that switches it
 * puts the default back at the end. A modal box blocks its caller, so those tests queue a
 * zero-delay timer first; its callback runs inside the box's own event loop, inspects the box and
 * presses a button. The answer is then compared once the call returns.
 */
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"
#include "resources/imgs.h"
#include "support/interacao.h"
#include "support/relogio_fixo.h"
#include "widgets/dialogos_qt.h"
#include "widgets/entrada_data.h"
#include "widgets/glifos.h"
#include "widgets/util_ux.h"
#include "widgets/vinculo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

using teste::digitar;

} // namespace

TEST(Tema, RolesStyleTheToolbarButtonsAndARepeatedCallChangesNothing)
{
    const DefinicaoTema d = aplicar_tema();
    EXPECT_EQ(d.tipo, "dark");
    const QString folha = qApp->styleSheet();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), d.fundo);
    EXPECT_EQ(QApplication::palette().color(QPalette::ToolTipBase), d.cor("success"));
    for (const QString& papel : DefinicaoTema::papeis()) {
        EXPECT_TRUE(d.cor(papel).isValid()) << papel.toStdString();
        // A role and its inverse are used together as background and text, so equal colours would
        // make the text invisible.
        EXPECT_NE(d.cor(papel), d.inverso(papel)) << papel.toStdString();
    }
    // An unknown role throws instead of returning an invalid colour, so a misspelt name shows at
    // once.
    EXPECT_THROW(d.cor("info"), std::out_of_range);

    QWidget janela;
    auto* barra = new QPushButton("x", &janela);
    barra->setProperty("papel", "secondary");
    auto* comum = new QPushButton("y", &janela);
    comum->setProperty("papel", "primary");
    janela.show();
    // Style sheet fonts are applied when a widget is polished. Forcing it here makes font() report
    // the styled values without waiting for a paint.
    for (QWidget* b : {static_cast<QWidget*>(barra), static_cast<QWidget*>(comum)})
        b->ensurePolished();
    EXPECT_EQ(barra->font().family(), familia_simbolos());
    EXPECT_EQ(barra->font().pointSize(), 12);
    EXPECT_TRUE(barra->font().bold());
    EXPECT_FALSE(comum->font().bold());

    // Naming the current theme explicitly and passing a window must produce the same style sheet,
    // character for character, as the call without arguments.
    aplicar_tema("dark", &janela);
    EXPECT_EQ(qApp->styleSheet(), folha);
    EXPECT_EQ(aplicar_tema("light").tipo, "light");
    EXPECT_NE(qApp->styleSheet(), folha);
    EXPECT_THROW(aplicar_tema("sepia"), std::invalid_argument);
    // Returns to the default dark theme, since the light one would otherwise stay in force for the
    // tests that run after this one.
    aplicar_tema();
}

TEST(Tema, ButtonStylesDrawInTheirRolesColour)
{
    const DefinicaoTema d = aplicar_tema();
    enum Estilo { cheio, contorno, link };
    struct Caso {
        Estilo estilo;
        const char* papel;
        bool borda_na_cor; // the left edge, halfway down
        bool meio_na_cor;  // the centre, clear of the text
    };
    // Two pixels tell the styles apart: a filled button has the role's colour at the edge and the
    // centre, an outlined one only at the edge, and a link at neither.
    const Caso casos[] = {
        {cheio, "danger", true, true},
        {contorno, "danger", true, false},
        {contorno, "success", true, false},
        {link, "success", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.papel);
        QWidget janela;
        auto* b = new QPushButton("Fechar", &janela);
        if (c.estilo == cheio)
            definir_papel(b, c.papel);
        else if (c.estilo == contorno)
            fazer_contorno(b, c.papel);
        else
            fazer_link(b, c.papel);
        // The fixed 120 x 40 size gives the sampled points their meaning: (0, 20) is the left edge
        // halfway down and (60, 20) is the centre. The text is then cleared so that no letter
        // covers the centre pixel.
        b->setFixedSize(120, 40);
        b->setText("");
        janela.show();
        const QImage imagem = b->grab().toImage();
        const QColor cor = d.cor(c.papel);
        // Compares two booleans, so the false rows are checked too: there the pixel must differ
        // from the role's colour.
        EXPECT_EQ(imagem.pixelColor(0, 20) == cor, c.borda_na_cor) << c.estilo;
        EXPECT_EQ(imagem.pixelColor(60, 20) == cor, c.meio_na_cor) << c.estilo;
        if (c.estilo == link) {
            EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        }
    }
}

TEST(Glifos, EveryIconHasASubstituteThatAnInstalledFontDraws)
{
#ifdef _WIN32
    GTEST_SKIP() << "the substitutes' fonts are the Linux packages DejaVu and Symbola";
#endif
    if (tem_fonte_simbolos_nativa())
        GTEST_SKIP() << "the native symbol font draws the icons itself";
    const QRawFont dejavu = QRawFont::fromFont(QFont("DejaVu Sans"));
    const QRawFont symbola = QRawFont::fromFont(QFont("Symbola"));
    ASSERT_TRUE(symbola.familyName() == "Symbola") << "fonts-symbola is missing";
    const char32_t usados[] = {0xE0C3, 0xE0F2, 0xE104, 0xE105, 0xE107, 0xE10A, 0xE10B, 0xE115, 0xE118,
                               0xE11A, 0xE132, 0xE136, 0xE154, 0xE181, 0xE1C1, 0xE21A, 0xE292};
    for (const char32_t c : usados) {
        const QString s = glifo(c);
        // Counted in UCS-4 because a substitute beyond U+FFFF takes two QChar units in a QString
        // but is still one character.
        ASSERT_EQ(s.toUcs4().size(), 1);
        const char32_t substituto = s.toUcs4().first();
        // U+E000 to U+F8FF is the Unicode private use area, where a code has no agreed drawing. A
        // result still in that range means the icon has no substitute.
        EXPECT_FALSE(substituto >= 0xE000 && substituto <= 0xF8FF) << std::hex << c;
        EXPECT_TRUE(dejavu.supportsCharacter(substituto) || symbola.supportsCharacter(substituto))
            << std::hex << c;
    }
    // A character that is not one of the icons comes back unchanged, so glifo() can be applied to
    // ordinary symbols.
    EXPECT_EQ(glifo(U'ⓘ'), "ⓘ");
}

TEST(Imagens, BothDecodeAtTheirSizesWithAlpha)
{
    QLabel foto;
    mostrar_imagem(&foto, imgs::img_qpc);
    EXPECT_EQ(foto.pixmap().size(), QSize(159, 171));
    EXPECT_TRUE(foto.pixmap().hasAlphaChannel());

    QWidget janela;
    definir_icone(&janela, imgs::ico_qpc);
    EXPECT_TRUE(janela.windowIcon().availableSizes().contains(QSize(256, 256)));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    QTemporaryDir pasta;
    const QString nao_png = pasta.filePath("nao_png.png");
    QFile arquivo(nao_png);
    // "not a png" is 9 bytes long, so the comparison confirms a complete write. Closing the file
    // afterwards flushes it to disk before the image code reads it.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly) && arquivo.write("not a png") == 9);
    arquivo.close();
    // A missing file and one that cannot be decoded must fail in the same way, with an exception
    // and not an empty picture.
    for (const QString& caminho : {QString(":/imagens/nao_existe.png"), nao_png})
        EXPECT_THROW(mostrar_imagem(&foto, caminho.toUtf8().constData()), std::runtime_error)
            << caminho.toStdString();
}

TEST(Imagens, DecodedAheadEachPathShowsItsOwnImageAndABadOneStillThrows)
{
    QTemporaryDir pasta;
    const QString nao_png = pasta.filePath("nao_png.png");
    QFile arquivo(nao_png);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly) && arquivo.write("not a png") == 9);
    arquivo.close();
    // These byte arrays own the characters that constData() points to. They are named variables so
    // that the pointers stay valid during the early decoding and in the checks at the end.
    const QByteArray nao_png_utf8 = nao_png.toUtf8();
    const QByteArray ausente = ":/imagens/nao_existe_adiante.png";
    // Started together, as the window does, and taken in another order.
    decodificar_adiante({imgs::ico_qpc, ausente.constData(), imgs::img_qpc, nao_png_utf8.constData()});
    // The photo is asked for before the icon although the icon was started first, so results
    // handed out in starting order instead of by path would be swapped here.
    for (const char* caminho : {imgs::img_qpc, imgs::ico_qpc}) {
        SCOPED_TRACE(caminho);
        QLabel foto;
        mostrar_imagem(&foto, caminho);
        const QImage esperada = QImageReader(QString::fromUtf8(caminho)).read();
        ASSERT_FALSE(esperada.isNull());
        // A pixmap may hold its pixels in another format than the file's decoded image. Converting
        // back to the reference's format makes the comparison about the pixels alone.
        EXPECT_EQ(foto.pixmap().toImage().convertToFormat(esperada.format()), esperada);
    }
    QWidget janela;
    // The icon's path was already shown once above, so this also checks that an image decoded
    // ahead can be asked for again.
    definir_icone(&janela, imgs::ico_qpc);
    EXPECT_TRUE(janela.windowIcon().availableSizes().contains(QSize(256, 256)));
    QLabel foto;
    // Starting a bad path ahead raises nothing at that point. The error must be kept, or met
    // again, and thrown where the image is shown.
    for (const char* caminho : {ausente.constData(), nao_png_utf8.constData()})
        EXPECT_THROW(mostrar_imagem(&foto, caminho), std::runtime_error) << caminho;
}

TEST(Vinculo, FieldsAndValueFollowEachOtherBothWays)
{
    // Declared before the window, so it is destroyed after it: the bound fields go first and the
    // value they refer to is still alive.
    ValorTexto valor;
    valor.definir("inicial");
    QWidget janela;
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    auto* data = new EntradaData(&janela);
    vincular(a, valor);
    vincular(b, valor);
    vincular(data, valor);
    // Binding copies the existing value into the field straight away, without waiting for the next
    // change.
    EXPECT_EQ(a->text(), "inicial");
    EXPECT_EQ(data->campo()->text(), "inicial");

    a->clear();
    digitar(a, "Manômetro");
    EXPECT_EQ(valor.texto(), "Manômetro");
    EXPECT_EQ(b->text(), "Manômetro");
    EXPECT_EQ(data->campo()->text(), "Manômetro");
    // The value's change comes back to the field being typed in. After the 9 letters of
    // "Manômetro" the cursor must stand at 9, behind the last one.
    EXPECT_EQ(a->cursorPosition(), 9) << "typing must not move the cursor";

    valor.definir("por código");
    EXPECT_EQ(a->text(), "por código");
    EXPECT_EQ(b->text(), "por código");

    // After a bound field is deleted, the value must stop updating it. The next change would
    // otherwise reach a destroyed widget, while the remaining fields must still follow.
    delete b;
    valor.definir("depois");
    EXPECT_EQ(a->text(), "depois");
}

TEST(EntradaData, CalendarOpensOnTheFieldsDateAndWritesThePickedOne)
{
    // Fixes today as 5 March 2024, the date the calendar falls back to when the field holds none.
    teste::RelogioFixo relogio(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    struct Caso {
        QString texto;
        QDate mostrada;
    };
    // An empty text and an impossible date such as 31/02/2024 both open the calendar on today;
    // only a real date in day/month/year order is followed.
    const Caso casos[] = {
        {"17/11/2023", QDate(2023, 11, 17)}, {"", QDate(2024, 3, 5)}, {"31/02/2024", QDate(2024, 3, 5)}};
    for (const Caso& c : casos) {
        ValorTexto valor;
        valor.definir(c.texto);
        QWidget janela;
        auto* entrada = new EntradaData(&janela);
        vincular(entrada, valor);
        janela.show();
        QTest::mouseClick(entrada->botao(), Qt::LeftButton);
        QCalendarWidget* calendario = entrada->calendario();
        ASSERT_TRUE(calendario->isVisible()) << c.texto.toStdString();
        EXPECT_EQ(calendario->selectedDate(), c.mostrada) << c.texto.toStdString();

        calendario->setSelectedDate(QDate(2025, 1, 9));
        // The calendar handles its keys in the inner view that draws the days, so Return is sent
        // there and not to the calendar widget.
        QWidget* grade = calendario->findChild<QAbstractItemView*>();
        ASSERT_NE(grade, nullptr);
        QTest::keyClick(grade, Qt::Key_Return);
        // Day and month are padded to two digits, so 9 January 2025 becomes 09/01/2025. The bound
        // value changes too, not just the field's text.
        EXPECT_EQ(valor.texto(), "09/01/2025");
        EXPECT_FALSE(calendario->isVisible());
    }
}

TEST(DialogosQt, BoxesAnswerWithPortugueseButtons)
{
    struct Caso {
        TipoCaixa tipo;
        const char* botao; // nullptr: Escape
        Resposta resposta;
    };
    // Escape means Não where there is no Cancelar, and Cancelar where there is one, so leaving a
    // box without choosing is not taken for a Sim.
    const Caso casos[] = {
        {TipoCaixa::erro, "OK", Resposta::ok},
        {TipoCaixa::informacao, "OK", Resposta::ok},
        {TipoCaixa::pergunta_sim_nao, "Sim", Resposta::sim},
        {TipoCaixa::pergunta_sim_nao, "Não", Resposta::nao},
        {TipoCaixa::pergunta_sim_nao, nullptr, Resposta::nao},
        {TipoCaixa::pergunta_sim_nao_cancelar, "Não", Resposta::nao},
        {TipoCaixa::pergunta_sim_nao_cancelar, "Cancelar", Resposta::cancelar},
        {TipoCaixa::pergunta_sim_nao_cancelar, nullptr, Resposta::cancelar},
    };
    QWidget dono;
    dono.show();
    DialogosQt dialogos;
    for (const Caso& c : casos) {
        QStringList botoes;
        QString titulo;
        // Queued before the box opens, because caixa() returns only once the box is closed. The
        // captured locals are still alive then, since the call ends within the same turn of the
        // loop.
        QTimer::singleShot(0, [&] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(caixa, nullptr);
            titulo = caixa->windowTitle();
            for (QAbstractButton* b : caixa->buttons())
                botoes << b->text();
            if (!c.botao) {
                QTest::keyClick(caixa, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : caixa->buttons())
                if (b->text() == QString::fromUtf8(c.botao))
                    b->click();
        });
        EXPECT_EQ(dialogos.caixa(c.tipo, &dono, "Título", "Texto"), c.resposta) << c.botao;
        EXPECT_EQ(titulo, "Título");
        if (c.botao) {
            EXPECT_TRUE(botoes.contains(QString::fromUtf8(c.botao))) << botoes.join(',').toStdString();
        }
    }
    // Qt's file dialogs expect each filter as a name with its patterns in parentheses, and two
    // semicolons between filters.
    EXPECT_EQ(DialogosQt::texto_filtros({{"Arquivo QPC80", "*.qpcx"}, {"Imagem", "*.png"}}),
              "Arquivo QPC80 (*.qpcx);;Imagem (*.png)");
}

TEST(DialogosQt, EnterAndEscapeInABoxOfOwnButtonsChooseTheLast)
{
    struct Caso {
        QStringList botoes;
        int tecla; // 0: a click on the first button
        int resposta;
    };
    const QStringList revisao{"Emitir como revisão", "Cancelar"};
    // The answer is the position in the list passed in: 0 for the first button, 1 for Cancelar
    // here. Both Enter keys and Escape give the last one, so a hasty key press does not confirm an
    // action.
    const Caso casos[] = {
        {revisao, Qt::Key_Return, 1},
        {revisao, Qt::Key_Escape, 1},
        {revisao, 0, 0},
        {{"Emitir assim mesmo", "Cancelar"}, Qt::Key_Return, 1},
        {{"Escolher outro lugar", "Cancelar"}, Qt::Key_Enter, 1},
    };
    QWidget dono;
    dono.show();
    DialogosQt dialogos;
    for (const Caso& c : casos) {
        const std::string nome = c.botoes.first().toStdString() + " " + std::to_string(c.tecla);
        QString padrao;
        QTimer::singleShot(0, [&] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(caixa, nullptr);
            // A box may have no default button. The name then stays empty and the comparison after
            // the call fails with a readable message.
            if (caixa->defaultButton())
                padrao = caixa->defaultButton()->text();
            if (c.tecla)
                QTest::keyClick(caixa, static_cast<Qt::Key>(c.tecla));
            else
                for (QAbstractButton* b : caixa->buttons())
                    if (b->text() == c.botoes.first())
                        b->click();
        });
        EXPECT_EQ(dialogos.caixa_botoes(TipoCaixa::pergunta_sim_nao, &dono, "Título", "Texto", c.botoes),
                  c.resposta)
            << nome;
        EXPECT_EQ(padrao, c.botoes.last()) << nome;
    }
}

TEST(DialogosQt, ABoxWithoutATitleIsTitledByTheProgramOthersKeepTheirs)
{
    QWidget dono;
    dono.show();
    DialogosQt dialogos;
    for (const QString& titulo : {QString(), QStringLiteral("Erro ao salvar")}) {
        const QString esperado = titulo.isEmpty() ? QStringLiteral("QPC-80 Certificados") : titulo;
        // Runs each title through both ways of opening a box, the fixed kinds and the caller's own
        // buttons, as the fallback title must apply to either.
        for (const bool botoes_proprios : {false, true}) {
            QString mostrado;
            QTimer::singleShot(0, [&] {
                auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(caixa, nullptr);
                mostrado = caixa->windowTitle();
                // Which button is pressed does not matter here; it only closes the box so that the
                // blocked call can return.
                caixa->buttons().constLast()->click();
            });
            if (botoes_proprios)
                dialogos.caixa_botoes(TipoCaixa::pergunta_sim_nao, &dono, titulo, "Texto",
                                      {"Sim", "Cancelar"});
            else
                dialogos.caixa(TipoCaixa::erro, &dono, titulo, "Texto");
            EXPECT_EQ(mostrado, esperado) << botoes_proprios;
        }
    }
    // Not through the application's name, which every window's title would carry.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "QPC-80 Certificados");
}

TEST(DialogosQt, ALineOfTextIsRequiredToConfirmAndEscapeCancels)
{
    struct Caso {
        const char* digitado;
        int tecla; // 0: a click on the first button
        std::optional<QString> resposta;
    };
    // The confirmed text comes back without its surrounding spaces, while Escape gives no value at
    // all, even when something was typed.
    const Caso casos[] = {
        {"  Endereco corrigido  ", 0, QString("Endereco corrigido")},
        {"Endereco corrigido", Qt::Key_Return, QString("Endereco corrigido")},
        {"Endereco corrigido", Qt::Key_Escape, std::nullopt},
        // Blank: the first button cannot be pressed, and Return does nothing.
        {"   ", Qt::Key_Escape, std::nullopt},
    };
    QWidget dono;
    dono.show();
    DialogosQt dialogos;
    for (const Caso& c : casos) {
        bool confirmar_ligado = false;
        QStringList botoes;
        QString titulo;
        QString rotulo;
        QTimer::singleShot(0, [&] {
            QWidget* caixa = QApplication::activeModalWidget();
            ASSERT_NE(caixa, nullptr);
            titulo = caixa->windowTitle();
            // The texts of all labels are joined, so the later comparison also fails if the box
            // shows any label text besides the question.
            for (auto* l : caixa->findChildren<QLabel*>())
                rotulo += l->text();
            auto* linha = caixa->findChild<QLineEdit*>();
            ASSERT_NE(linha, nullptr);
            QPushButton* primeiro = nullptr;
            for (auto* b : caixa->findChildren<QPushButton*>()) {
                botoes << b->text();
                if (b->text() == "Emitir como revisão")
                    primeiro = b;
            }
            ASSERT_NE(primeiro, nullptr);
            // The confirming button must start disabled, before any key is pressed, and not only
            // after the text has been edited.
            EXPECT_FALSE(primeiro->isEnabled()) << "empty";
            QTest::keyClicks(linha, c.digitado);
            confirmar_ligado = primeiro->isEnabled();
            // For the blank case, Return is tried while the button is disabled. The box has to
            // stay open, and the Escape sent next is what closes it.
            if (!confirmar_ligado)
                QTest::keyClick(linha, Qt::Key_Return);
            if (c.tecla)
                QTest::keyClick(linha, static_cast<Qt::Key>(c.tecla));
            else
                primeiro->click();
        });
        EXPECT_EQ(
            dialogos.pedir_texto(&dono, "Título", "Motivo da revisão:", {"Emitir como revisão", "Cancelar"}),
            c.resposta)
            << c.digitado;
        EXPECT_EQ(titulo, "Título");
        EXPECT_EQ(rotulo, "Motivo da revisão:");
        EXPECT_TRUE(botoes.contains("Cancelar"));
        // The button follows the trimmed text: three spaces count as empty and leave it disabled.
        EXPECT_EQ(confirmar_ligado, !QString(c.digitado).trimmed().isEmpty()) << c.digitado;
    }
}
