#include "core/modelo_resultados.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

using Origem = ModeloResultados::Origem;

ValorCelula inteiro(const char* t)
{
    return {true, t};
}
ValorCelula texto(const char* t)
{
    return {false, t};
}

// Every announcement of a model, in order, as one line each.
struct Registro {
    explicit Registro(ModeloResultados& m)
    {
        const auto origem = [](Origem o) { return o == Origem::usuario ? QString("u") : QString("p"); };
        QObject::connect(&m, &ModeloResultados::antes_reiniciar, [this] { eventos << "antes_reiniciar"; });
        QObject::connect(&m, &ModeloResultados::reiniciado,
                         [this, origem](Origem o) { eventos << "reiniciado " + origem(o); });
        QObject::connect(&m, &ModeloResultados::antes_inserir,
                         [this](int a, int b) { eventos << QString("antes_inserir %1-%2").arg(a).arg(b); });
        QObject::connect(&m, &ModeloResultados::inseridas, [this, origem](int a, int b, Origem o) {
            eventos << QString("inseridas %1-%2 ").arg(a).arg(b) + origem(o);
        });
        QObject::connect(&m, &ModeloResultados::antes_remover,
                         [this](int a, int b) { eventos << QString("antes_remover %1-%2").arg(a).arg(b); });
        QObject::connect(&m, &ModeloResultados::removidas, [this, origem](int a, int b, Origem o) {
            eventos << QString("removidas %1-%2 ").arg(a).arg(b) + origem(o);
        });
        QObject::connect(&m, &ModeloResultados::texto_alterado, [this, origem](int l, int c, Origem o) {
            eventos << QString("alterado %1,%2 ").arg(l).arg(c) + origem(o);
        });
    }
    QStringList eventos;
};

QList<QStringList> linhas_numeradas(int n)
{
    QList<QStringList> r;
    for (int i = 0; i < n; ++i)
        r << QStringList{"r" + QString::number(i), "1", "2", "3"};
    return r;
}

QStringList coluna0(const ModeloResultados& m)
{
    QStringList r;
    for (int i = 0; i < m.numero_linhas(); ++i)
        r << m.texto(i, 0);
    return r;
}

} // namespace

TEST(ModeloResultados, RowsReadBackAsStoredAndAsCells)
{
    ModeloResultados m;
    EXPECT_EQ(m.colunas(), colunas_resultados());
    m.substituir({{"1", "007", "6", "0.5"}, {"2", "-3", "-5", "OFF"}, {"3", "1.50", "x", ""}, {"1", "2"}});
    const Linha l0{inteiro("1"), inteiro("7"), inteiro("6"), texto("0.5")};
    const Linha l1{inteiro("2"), inteiro("-3"), inteiro("-5"), texto("OFF")};
    const Linha l2{inteiro("3"), texto("1.50"), texto("x"), texto("")};
    const Linha l3{inteiro("1"), inteiro("2")};
    EXPECT_EQ(m.matriz(), (Matriz{l0, l1, l2, l3}));
    EXPECT_EQ(m.valores_linha(1), l1);
    EXPECT_EQ(m.textos_linha(0), (QStringList{"1", "007", "6", "0.5"}));
    // A short row keeps its own length and shows its missing cells empty.
    EXPECT_EQ(m.textos_linha(3), (QStringList{"1", "2"}));
    EXPECT_EQ(m.texto(3, 3), "");
    for (int fora : {-1, 4})
        EXPECT_THROW(m.texto(fora, 0), std::out_of_range) << fora;
}

TEST(ModeloResultados, EachChangeIsAnnouncedOnceWithItsRowsAndOrigin)
{
    ModeloResultados m;
    Registro r(m);

    m.substituir(linhas_numeradas(500));
    EXPECT_EQ(r.eventos, (QStringList{"antes_reiniciar", "reiniciado p"})) << "a whole download: one reset";
    EXPECT_EQ(m.numero_linhas(), 500);

    m.substituir(linhas_numeradas(6));
    r.eventos.clear();
    m.inserir_linhas(2, {{"a"}, {"b"}, {"c"}}, Origem::usuario);
    m.adicionar_linha({"z"});
    EXPECT_EQ(r.eventos,
              (QStringList{"antes_inserir 2-4", "inseridas 2-4 u", "antes_inserir 9-9", "inseridas 9-9 p"}));
    EXPECT_EQ(coluna0(m), (QStringList{"r0", "r1", "a", "b", "c", "r2", "r3", "r4", "r5", "z"}));
    EXPECT_THROW(m.inserir_linhas(11, {{"x"}}), std::out_of_range);

    // Runs of consecutive rows go at once, the lowest last; repeats and rows
    // out of range are ignored.
    r.eventos.clear();
    m.remover_linhas({9, 2, 4, 3, 3, 0, 42, -1}, Origem::usuario);
    EXPECT_EQ(r.eventos, (QStringList{"antes_remover 9-9", "removidas 9-9 u", "antes_remover 2-4",
                                      "removidas 2-4 u", "antes_remover 0-0", "removidas 0-0 u"}));
    EXPECT_EQ(coluna0(m), (QStringList{"r1", "r2", "r3", "r4", "r5"}));

    r.eventos.clear();
    m.limpar(Origem::usuario);
    EXPECT_EQ(r.eventos, (QStringList{"antes_reiniciar", "reiniciado u"}));
}

TEST(ModeloResultados, StoringACellAnnouncesOnlyARealChange)
{
    ModeloResultados m;
    m.substituir({{"1", "2"}, {"5", "6", "1", "0.1"}});
    Registro r(m);

    m.definir_texto(1, 1, "6", Origem::usuario);
    EXPECT_TRUE(r.eventos.isEmpty()) << "the same text";
    m.definir_texto(1, 1, "7", Origem::usuario);
    // Past a short row's end, even an empty text lengthens what is stored.
    m.definir_texto(0, 2, "");
    m.definir_texto(0, 3, "9", Origem::usuario);
    // The user's new test value brings its row's error along, told as theirs.
    EXPECT_EQ(r.eventos,
              (QStringList{"alterado 1,1 u", "alterado 1,2 u", "alterado 0,2 p", "alterado 0,3 u"}));
    EXPECT_EQ(m.textos_linha(0), (QStringList{"1", "2", "", "9"}));
    EXPECT_EQ(m.textos_linha(1), (QStringList{"5", "7", "2", "0.1"}));
    EXPECT_THROW(m.definir_texto(2, 0, "x"), std::out_of_range);
}

TEST(ModeloResultados, AUsersEditOfAReadingRecomputesTheErrorAsADownloadWould)
{
    struct Caso {
        QStringList antes;
        int coluna; // 0 Padrão, 1 Teste (Mensurando), 2 Erro
        const char* digitado;
        const char* erro;
    };
    const Caso casos[] = {
        {{"2.000", "2.001", "0.001", ""}, 1, "2.004", "0.004"},
        {{"2.000", "2.001", "0.001", ""}, 0, "2.010", "-0.009"},
        // The standard's decimals, rounded in the last one.
        {{"2.50", "2.48", "-0.02", ""}, 1, "2.4849", "-0.02"},
        {{"0.1", "0.3", "0.2", ""}, 0, "0.2", "0.1"},
        {{"1000", "1003", "3", ""}, 1, "990", "-10"},
        {{"1000", "1003", "3", ""}, 0, "-5", "1008"},
        // Equal readings: zero without a sign, in both rules.
        {{"1.0", "1.5", "0.5", ""}, 1, "0.99", "0.0"},
        {{"1.000", "1.003", "0.003", ""}, 1, "1.000", "0.000"},
        {{"-3", "1", "4", ""}, 1, "-3", "0"},
        // Both numbers, but the whole-number rule cannot take a decimal
        // reading: "OFF", as a download writes.
        {{"1000", "1003", "3", ""}, 1, "1003.5", "OFF"},
        // A decimal comma, as a Brazilian technician types it, is a point.
        {{"1.000", "1.003", "0.003", ""}, 1, "1,004", "0.004"},
        {{"2.000", "2.001", "0.001", ""}, 1, "2,006", "0.006"},
        {{"2.000", "2.001", "0.001", ""}, 0, " -0,5 ", "2.5"},
        // Not a number on either side: the error stays as it was.
        {{"1.000", "1.003", "0.003", ""}, 1, "", "0.003"},
        {{"1.000", "1.003", "0.003", ""}, 0, "OFF", "0.003"},
        {{"OFF", "1003", "OFF", ""}, 1, "1004", "OFF"},
        {{"1.000", "1.003", "0.003", ""}, 1, "abc", "0.003"},
        {{"1.000", "1.003", "0.003", ""}, 1, "1,2,3", "0.003"},
        {{"1.000", "1.003", "0.003", ""}, 1, "1.004,5", "0.003"},
        // The user's own error is kept.
        {{"1.000", "1.003", "0.003", ""}, 2, "0.005", "0.005"},
        // Incerteza is no reading.
        {{"1.000", "1.003", "9", ""}, 3, "0.1", "9"},
    };
    for (const Caso& c : casos) {
        ModeloResultados m;
        m.substituir({c.antes});
        m.definir_texto(0, c.coluna, c.digitado, Origem::usuario);
        EXPECT_EQ(m.texto(0, 2), c.erro)
            << c.antes.join(' ').toStdString() << " / " << c.coluna << " = " << c.digitado;
    }

    // A new row gets its error once both readings are numbers.
    ModeloResultados m;
    m.adicionar_linha({"", "", "", ""}, Origem::usuario);
    m.definir_texto(0, 0, "10.0", Origem::usuario);
    EXPECT_EQ(m.texto(0, 2), "");
    m.definir_texto(0, 1, "10.26", Origem::usuario);
    EXPECT_EQ(m.texto(0, 2), "0.3") << "10.26 - 10.0 to one decimal";

    // The program's writes keep what they bring: a file's error is its own.
    m.definir_texto(0, 1, "11.0");
    EXPECT_EQ(m.texto(0, 2), "0.3");
}

TEST(ModeloResultados, ANumberTypedWithACommaIsKeptWithAPoint)
{
    struct Caso {
        const char* digitado;
        const char* guardado;
    };
    const Caso casos[] = {
        {"2,006", "2.006"},
        {"-0,020", "-0.020"},
        {" 0,5 ", " 0.5 "},
        {",5", ".5"},
        // Not a number with a comma: as typed.
        {"1,2,3", "1,2,3"},
        {"1.234,5", "1.234,5"},
        {"a,b", "a,b"},
        {",", ","},
        {"OFF", "OFF"},
    };
    for (const Caso& c : casos) {
        ModeloResultados m;
        m.substituir({{"1.000", "1.003", "0.003", ""}});
        // Every column: the uncertainty too is a number.
        m.definir_texto(0, 3, c.digitado, Origem::usuario);
        EXPECT_EQ(m.texto(0, 3), c.guardado) << c.digitado;
    }
    // A file's text is the file's: only the user's typing is read this way.
    ModeloResultados m;
    m.substituir({{"1.000", "1.003", "0.003", ""}});
    m.definir_texto(0, 1, "2,006");
    EXPECT_EQ(m.texto(0, 1), "2,006");
    EXPECT_EQ(m.texto(0, 2), "0.003");
}
