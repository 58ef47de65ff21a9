// The toast: placement, layout, fade-out, clicks, lifetime.

#include "widgets/toast.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace qpc;

namespace {

// Full screen geometry, not the area left free by panels, because the placement tests measure the
// toast's distance from the physical screen edges.
QRect tela()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// Shows a toast and waits for its window.
QPointer<ToastNotification> mostrar(OpcoesToast o)
{
    // Only empty fields are filled in, so a test may set the title or the message alone and still
    // get a complete toast. The icon, duration and position pass through untouched, since their
    // absence is itself a case under test.
    if (o.title.isEmpty())
        o.title = "Certificado salvo em: /tmp/a.pdf";
    if (o.message.isEmpty())
        o.message = "Clique aqui para abrir";
    QPointer<ToastNotification> t = ToastNotification::exibir(std::move(o));
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // The check is therefore an EXPECT, the wait is guarded by an if, and callers assert on the
    // returned pointer themselves.
    EXPECT_TRUE(t && t->janela());
    if (t && t->janela()) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(t->janela()));
    }
    return t;
}

// Looks the label up by object name anywhere below the window. The result is null if no label has
// that name, and the toast must still have its window when this is called.
QLabel* rotulo(ToastNotification* t, const char* nome)
{
    return t->janela()->findChild<QLabel*>(nome);
}

// Waits until the toast has destroyed its window and itself.
void espera_fim(QPointer<ToastNotification>& t, QPointer<QFrame>& janela)
{
    // Both pointers are references to the caller's own QPointers, which turn null when their
    // objects are destroyed while the wait runs the event loop. The wait ends as soon as both are
    // null; 5000 ms is only the limit for a failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t && !janela; }, 5000));
}

} // namespace

TEST(ToastPosicao, EveryAnchorOnAKnownScreen)
{
    // Odd sizes and an offset origin, so whole halves and screen edges show.
    const QRect monitor(100, 50, 1365, 767);
    const QSize janela(301, 75);
    struct Caso {
        const char* ancora;
        QPoint esperado;
    };
    // On a centred axis the margin is ignored: "n" gives x = 100 + (1365 - 301) / 2 = 632 and y =
    // 50 + 40 = 90. On an edge it counts inwards: "se" gives x = 100 + 1365 - 301 - 7 = 1157 and y
    // = 50 + 767 - 75 - 40 = 702. An empty anchor means the centre.
    const Caso casos[] = {
        {"n", {632, 90}},  {"s", {632, 702}},   {"e", {1157, 396}}, {"w", {107, 396}}, {"ne", {1157, 90}},
        {"nw", {107, 90}}, {"se", {1157, 702}}, {"sw", {107, 702}}, {"", {632, 396}},  {"center", {632, 396}},
    };
    for (const Caso& c : casos) {
        // The anchoring step receives only the monitor's size, so the origin (100, 50) can enter
        // only through posicao_ancorada. A lost or doubled origin shows up in the expected points.
        const AncoragemToast a = ancorar_toast(monitor.size(), janela, 7, 40, c.ancora);
        EXPECT_EQ(posicao_ancorada(monitor, janela, a), c.esperado) << c.ancora;
    }
}

TEST(ToastPosicao, DefaultsOfEachWindowingSystem)
{
    struct Caso {
        const char* plataforma;
        const char* familia;
        char16_t glifo;
        QVariantList posicao;
    };
    // The offscreen and wayland rows share one set of defaults. The layout and placement tests
    // further down expect those same values, "Apple Symbols", U+25F0 and (50, 50, "ne"), so they
    // hold on a platform that uses this set.
    const Caso casos[] = {
        {"windows", "Segoe UI Symbol", 0xE154, {5, 50, "se"}},
        {"xcb", "FreeSerif", 0x25F0, {0, 0, "se"}},
        {"offscreen", "Apple Symbols", 0x25F0, {50, 50, "ne"}},
        {"wayland", "Apple Symbols", 0x25F0, {50, 50, "ne"}},
    };
    for (const Caso& c : casos) {
        const PadroesSistemaToast p = padroes_sistema_toast(c.plataforma);
        EXPECT_EQ(p.familia_icone, c.familia) << c.plataforma;
        EXPECT_EQ(p.glifo, QString(QChar(c.glifo))) << c.plataforma;
        EXPECT_EQ(p.posicao, c.posicao) << c.plataforma;
    }
}

TEST(ToastPosicao, ShownToastKeepsTheEdgesItWasPlacedBy)
{
    // Long enough to push the window past its 300 px minimum. Without that growth a toast that
    // kept the wrong edge would still land in the right place.
    const QString longo = "Certificado salvo em: /um/caminho/bem/comprido/para/alargar/a/janela/"
                          "alem/dos/trezentos/pontos/2024-03-05_14-07-09-000123.pdf";
    struct Caso {
        const char* nome;
        QVariantList posicao;
        std::function<void(const QRect&)> verificar;
    };
    const QRect t = tela();
    const Caso casos[] = {
        // The default here ("ne", 50, 50): right edge and top stay put.
        {"padrao",
         {},
         [&](const QRect& g) {
             // The far edge is computed as x + width because QRect::right() is one pixel less, for
             // historical reasons in Qt. The same holds for y + height and bottom().
             EXPECT_EQ(t.x() + t.width() - (g.x() + g.width()), 50);
             EXPECT_EQ(g.y() - t.y(), 50);
         }},
        {"dois elementos",
         {10, 20},
         [&](const QRect& g) {
             // A position without its third element, the anchor, is dropped as a whole: neither 10
             // nor 20 is used and the default 50, 50 at the top right applies.
             EXPECT_EQ(t.x() + t.width() - (g.x() + g.width()), 50);
             EXPECT_EQ(g.y() - t.y(), 50);
         }},
        {"sw",
         {10, 20, "sw"},
         [&](const QRect& g) {
             EXPECT_EQ(g.x() - t.x(), 10);
             EXPECT_EQ(t.y() + t.height() - (g.y() + g.height()), 20);
         }},
        // Centred by the 300 px the window had before its content: its right
        // edge stays where that centring put it.
        {"n",
         {0, 30, "n"},
         [&](const QRect& g) {
             // On a screen 1000 px wide, a 300 px window is centred with its right edge at 650,
             // which leaves 350 = 1000 / 2 - 150 to the right. When the content widens it to 400
             // px, the left edge moves from 350 to 250 and the 350 on the right remains.
             EXPECT_EQ(t.x() + t.width() - (g.x() + g.width()), t.width() / 2 - 150);
             EXPECT_EQ(g.y() - t.y(), 30);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesToast o;
        o.title = longo;
        o.position = c.posicao;
        QPointer<ToastNotification> toast = mostrar(o);
        ASSERT_TRUE(toast);
        const QRect g = toast->janela()->frameGeometry();
        EXPECT_GT(g.width(), 300);
        c.verificar(g);
        // With no duration the toast would stay on screen, so each case removes its own before the
        // next one is shown.
        delete toast;
    }
}

TEST(ToastJanela, LayoutRolesAndFonts)
{
    struct Caso {
        std::optional<QString> icon;
        QString glifo;
    };
    // An absent icon and an empty one are different: nullopt gives the platform's default glyph,
    // an empty string gives a label with no text, and other text is shown as it is.
    const Caso casos[] = {{std::nullopt, QString(QChar(0x25F0))}, {QString(""), ""}, {QString("✓"), "✓"}};
    for (const Caso& c : casos) {
        OpcoesToast o;
        o.style = "success";
        o.icon = c.icon;
        QPointer<ToastNotification> t = mostrar(o);
        ASSERT_TRUE(t);
        QFrame* janela = t->janela();
        EXPECT_TRUE(janela->windowFlags() & Qt::FramelessWindowHint);
        // Qt stores a widget's window opacity as a whole number of 255ths, so 0.95 reads back as
        // 242 / 255, about 0.949. The tolerance covers that rounding; the toast's own opacity is a
        // plain double and is checked far more tightly elsewhere.
        EXPECT_NEAR(janela->windowOpacity(), 0.95, 0.005);
        EXPECT_EQ(janela->minimumSize(), QSize(300, 75));
        auto* quadro = janela->findChild<QFrame*>("quadro");
        ASSERT_TRUE(quadro);
        EXPECT_EQ(quadro->property("papel").toString(), "success");
        EXPECT_EQ(quadro->cursor().shape(), Qt::PointingHandCursor);

        auto* grade = qobject_cast<QGridLayout*>(quadro->layout());
        ASSERT_TRUE(grade);
        struct Celula {
            const char* nome;
            int linha, coluna, linhas;
            QMargins margens;
        };
        // The icon spans both rows of the first column, with the title above the message in the
        // second. The expected column span is 1 in each case and is written into the comparison
        // below.
        for (const Celula& e :
             {Celula{"icone", 0, 0, 2, {5, 0, 0, 0}}, Celula{"titulo", 0, 1, 1, {10, 5, 10, 0}},
              Celula{"mensagem", 1, 1, 1, {10, 0, 10, 5}}}) {
            QLabel* r = rotulo(t, e.nome);
            ASSERT_TRUE(r) << e.nome;
            int linha = -1, coluna = -1, linhas = -1, colunas = -1;
            grade->getItemPosition(grade->indexOf(r), &linha, &coluna, &linhas, &colunas);
            EXPECT_EQ(std::make_tuple(linha, coluna, linhas, colunas),
                      std::make_tuple(e.linha, e.coluna, e.linhas, 1))
                << e.nome;
            EXPECT_EQ(r->contentsMargins(), e.margens) << e.nome;
            // The frame carries the style's role and the labels its inverse, so text and
            // background are styled as a contrasting pair.
            EXPECT_EQ(r->property("papel").toString(), "success-inverse") << e.nome;
            EXPECT_EQ(r->alignment(), Qt::AlignTop | Qt::AlignLeft) << e.nome;
            EXPECT_EQ(r->cursor().shape(), Qt::PointingHandCursor) << e.nome;
            // Plain text makes characters such as < in a path or message appear literally, where
            // the label's automatic mode could take them for markup.
            EXPECT_EQ(r->textFormat(), Qt::PlainText) << e.nome;
        }
        EXPECT_EQ(rotulo(t, "icone")->text(), c.glifo);
        // QFont::family() reports the family that was requested, not the one the system
        // substituted, so this holds even where the font is not installed.
        EXPECT_EQ(rotulo(t, "icone")->font().family(), "Apple Symbols");
        EXPECT_EQ(rotulo(t, "icone")->font().pointSize(), 30);
        EXPECT_TRUE(rotulo(t, "icone")->font().bold());
        const QFont padrao = QApplication::font();
        EXPECT_EQ(rotulo(t, "titulo")->font().family(), padrao.family());
        EXPECT_EQ(rotulo(t, "titulo")->font().pointSizeF(), padrao.pointSizeF() + 1);
        EXPECT_TRUE(rotulo(t, "titulo")->font().bold());
        delete t;
    }
}

TEST(ToastJanela, MessageWrapsAt300Pixels)
{
    OpcoesToast o;
    o.message = "Uma mensagem comprida o bastante para não caber numa linha só de trezentos pontos, "
                "com palavras curtas e algumas compridíssimas.\nE uma linha própria.";
    QPointer<ToastNotification> t = mostrar(o);
    ASSERT_TRUE(t);
    QLabel* mensagem = rotulo(t, "mensagem");
    const QStringList linhas = mensagem->text().split('\n');
    // The explicit line break accounts for two lines, so a third proves that the long sentence was
    // itself broken.
    EXPECT_GT(linhas.size(), 2);
    EXPECT_EQ(linhas.last(), "E uma linha própria.");
    // The toast wraps by putting line breaks into the label's text. Joining the lines with spaces
    // and collapsing whitespace on both sides shows that no word was lost, repeated or split.
    EXPECT_EQ(linhas.join(' ').simplified(), o.message.simplified());
    const QFontMetrics m(mensagem->font());
    // Measured with the label's own font, because the 300 px limit depends on the font that draws
    // the text and not on a count of characters.
    for (const QString& l : linhas)
        EXPECT_LE(m.horizontalAdvance(l), 300) << l.toStdString();
    delete t;
}

TEST(ToastJanela, ImageResizedInPlaceOfTheGlyph)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("logo.png");
    QImage imagem(40, 20, QImage::Format_ARGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(caminho));
    struct Caso {
        QString img;
        QSize img_size;
        QSize mostrado; // empty: the glyph instead
    };
    // A size of 0 x 0 keeps the image's natural 40 x 20. A file that does not exist raises no
    // error and leaves the default glyph, which the default QSize in the last row stands for,
    // since isEmpty() is true for it.
    const Caso casos[] = {
        {caminho, {10, 5}, {10, 5}}, {caminho, {0, 0}, {40, 20}}, {dir.filePath("nao.png"), {10, 5}, {}}};
    for (const Caso& c : casos) {
        OpcoesToast o;
        o.img = c.img;
        o.img_size = c.img_size;
        QPointer<ToastNotification> t = mostrar(o);
        ASSERT_TRUE(t);
        QLabel* icone = rotulo(t, "icone");
        if (c.mostrado.isEmpty()) {
            EXPECT_TRUE(icone->pixmap().isNull());
            EXPECT_EQ(icone->text(), QString(QChar(0x25F0)));
        } else {
            EXPECT_EQ(icone->pixmap().size(), c.mostrado);
            EXPECT_EQ(icone->text(), "");
        }
        delete t;
    }
}

TEST(ToastEsmaecer, StepsOfATenthThenTheWindowAndTheToastAreGone)
{
    QPointer<ToastNotification> t = mostrar({});
    ASSERT_TRUE(t);
    QPointer<QFrame> janela = t->janela();
    // Connected before hide_toast, because the first step happens inside that call and its signal
    // would otherwise be missed. The recorded values remain readable after the toast is gone.
    QSignalSpy passos(t.data(), &ToastNotification::opacidade_alterada);
    QSignalSpy destruida(janela.data(), &QObject::destroyed);
    t->hide_toast();
    ASSERT_EQ(passos.size(), 1);
    EXPECT_NEAR(t->janela()->windowOpacity(), 0.85, 0.005);
    espera_fim(t, janela);

    std::vector<double> vistos;
    for (const QList<QVariant>& p : passos)
        vistos.push_back(p[0].toDouble());
    ASSERT_EQ(vistos.size(), 9u) << "0.85 down to 0.05, destroyed at the tenth step";
    // From 0.95 the steps give 0.85, 0.75 and so on; the ninth, at i = 8, is 0.85 - 0.8 = 0.05.
    // One more would fall below zero, so that step destroys the window and sends no value.
    for (size_t i = 0; i < vistos.size(); ++i)
        EXPECT_NEAR(vistos[i], 0.85 - 0.1 * double(i), 1e-9) << i;
    EXPECT_EQ(destruida.size(), 1);
}

TEST(ToastEsmaecer, EachStepIsPaintedWhenItHappensNotWithTheLast)
{
    // A window system that queues drawing requests (X11) shows a step only
    // once the window is painted; left to the event loop, the steps of a
    // fade run by timers reach the screen together at its end.
    struct ContadorPinturas : QObject {
        int pinturas = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            pinturas += e->type() == QEvent::Paint;
            // Returning false lets the event go on to the window; returning true would swallow the
            // paint being counted.
            return false;
        }
    } contador;
    QPointer<ToastNotification> t = mostrar({});
    ASSERT_TRUE(t);
    QPointer<QFrame> janela = t->janela();
    // Lets the paints of the first showing finish before the filter is installed, so that the
    // count holds only those caused by the fade.
    QTest::qWait(50);
    janela->installEventFilter(&contador);
    std::vector<int> pinturas_no_passo;
    // Each signal takes the number of paints since the previous one and resets it to zero. For
    // step 0 to count a paint, the window must be repainted inside hide_toast before the signal is
    // sent, so painting has to come before the signal in every step.
    QObject::connect(t.data(), &ToastNotification::opacidade_alterada, &contador,
                     [&] { pinturas_no_passo.push_back(std::exchange(contador.pinturas, 0)); });
    t->hide_toast(); // the first step here, the rest from their timers
    espera_fim(t, janela);
    ASSERT_EQ(pinturas_no_passo.size(), 9u);
    for (size_t i = 0; i < pinturas_no_passo.size(); ++i)
        EXPECT_GE(pinturas_no_passo[i], 1) << "step " << i;
}

TEST(ToastEsmaecer, DurationStartsTheFadeOnlyWhenGivenAndNotZero)
{
    struct Caso {
        std::optional<int> duration;
        bool some_sozinho;
    };
    // A duration of 0 means the same as none: the toast stays until something hides it. Only the
    // 40 ms case fades without help.
    for (const Caso& c : {Caso{std::nullopt, false}, Caso{0, false}, Caso{40, true}}) {
        OpcoesToast o;
        o.duration = c.duration;
        QPointer<ToastNotification> t = mostrar(o);
        ASSERT_TRUE(t);
        QPointer<QFrame> janela = t->janela();
        if (c.some_sozinho) {
            espera_fim(t, janela);
            continue;
        }
        // Much longer than the 40 ms of the fading case, so a fade wrongly started by the other
        // two would already have lowered the opacity.
        QTest::qWait(300);
        ASSERT_TRUE(t && janela);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_DOUBLE_EQ(t->opacidade(), 0.95);
        delete t;
    }
}

TEST(ToastClique, AnyButtonFadesFirstThenRunsTheAction)
{
    for (const Qt::MouseButton botao : {Qt::LeftButton, Qt::RightButton}) {
        std::vector<double> opacidade_na_acao;
        OpcoesToast o;
        // Longer than the 5000 ms that espera_fim allows, so the fade seen here can only come from
        // the click.
        o.duration = 6000;
        QPointer<ToastNotification> t;
        // The action captures the pointer by reference while it is still null. That works because
        // it runs only on the click, after the next line has assigned the toast.
        o.on_click = [&] { opacidade_na_acao.push_back(t->opacidade()); };
        t = mostrar(o);
        ASSERT_TRUE(t);
        QPointer<QFrame> janela = t->janela();
        QTest::mouseClick(rotulo(t, "mensagem"), botao);
        // Checked straight after the click with no wait: the first fade step and the action both
        // run inside the handling of the mouse event. The recorded 0.85 shows that the step came
        // first.
        ASSERT_EQ(opacidade_na_acao.size(), 1u);
        EXPECT_NEAR(opacidade_na_acao[0], 0.85, 1e-9);
        espera_fim(t, janela);
        EXPECT_EQ(opacidade_na_acao.size(), 1u);
    }
}

TEST(ToastClique, ClickDuringAFadeRunsASecondSequenceAndEndsOnce)
{
    int acoes = 0;
    OpcoesToast o;
    o.on_click = [&] { ++acoes; };
    QPointer<ToastNotification> t = mostrar(o);
    ASSERT_TRUE(t);
    QPointer<QFrame> janela = t->janela();
    QSignalSpy destruida(janela.data(), &QObject::destroyed);
    QSignalSpy passos(t.data(), &ToastNotification::opacidade_alterada);

    t->hide_toast();
    // The steps run 0.85, 0.75, 0.65, 0.55, so the wait normally stops at 0.55, with enough fade
    // left for the click to join. The lambda tests the pointer first because the toast may vanish
    // while waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t && t->opacidade() < 0.6; }, 5000));
    const double antes = t->opacidade();
    QTest::mouseClick(t->janela(), Qt::LeftButton);
    ASSERT_TRUE(t);
    // The click takes one step of its own at once, for example from 0.55 to 0.45, instead of
    // starting again from 0.95.
    EXPECT_NEAR(t->opacidade(), antes - 0.1, 1e-9);
    EXPECT_EQ(acoes, 1);

    espera_fim(t, janela);
    EXPECT_EQ(destruida.size(), 1);
    // The two sequences shared one opacity: every value still a tenth apart.
    for (int i = 0; i < passos.size(); ++i)
        EXPECT_NEAR(passos[i][0].toDouble(), 0.85 - 0.1 * i, 1e-9) << i;
    QTest::qWait(100); // leftover steps, if any, find nothing to do
}

TEST(ToastEsmaecer, StepWithoutAWindowDoesNothing)
{
    OpcoesToast o;
    o.title = "t";
    o.message = "m";
    // Built directly and not through exibir, so it has no window. No action was given either,
    // which means both calls below must cope with an absent window and execute_on_click with an
    // empty action as well.
    auto* t = new ToastNotification(o);
    QPointer<ToastNotification> vivo = t;
    t->hide_toast();
    t->execute_on_click();
    EXPECT_EQ(t->janela(), nullptr);
    // Time for any step that might have been scheduled. The toast must not delete itself on this
    // path, because its creator still owns it and deletes it below.
    QTest::qWait(50);
    EXPECT_TRUE(vivo);
    delete t;
}
