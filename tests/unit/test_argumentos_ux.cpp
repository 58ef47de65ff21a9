/*
 * Checks how interpretar_argumentos splits a command line into one path and named options, by
 * running a table of argument lists and comparing caminho and opcao("captura") with the expected
 * values.
 */
#include "app/argumentos.h"

#include <gtest/gtest.h>

using namespace qpc;

TEST(Argumentos, FirstPlainArgumentIsThePathAndOptionsAreSetApart)
{
    struct Caso {
        QStringList argumentos;
        std::optional<QString> caminho;
        std::optional<QString> captura;
    };
    // An option takes a value only after "=": in "--captura y.qpcx --captura=b.png" the bare
    // option leaves y.qpcx as the path, and b.png is the value returned.
    const Caso casos[] = {
        {{}, std::nullopt, std::nullopt},
        {{"a.qpcx", "b.qpcx"}, QString("a.qpcx"), std::nullopt},
        {{""}, QString(""), std::nullopt},
        {{"--simulador", "c:\\dados\\x.qpcx"}, QString("c:\\dados\\x.qpcx"), std::nullopt},
        {{"--captura=janela.png"}, std::nullopt, QString("janela.png")},
        {{"--captura", "y.qpcx", "--captura=b.png"}, QString("y.qpcx"), QString("b.png")},
        {{"--capturas=x.png"}, std::nullopt, std::nullopt},
        // After "--" every argument is plain, also one that looks like an option.
        {{"--", "--captura=x.qpcx"}, QString("--captura=x.qpcx"), std::nullopt},
        {{"--captura=a.png", "--", "--", "b.qpcx"}, QString("--"), QString("a.png")},
        {{"--", "", "x.qpcx"}, QString(""), std::nullopt},
    };
    for (const Caso& c : casos) {
        const ArgumentosLinha a = interpretar_argumentos(c.argumentos);
        EXPECT_EQ(a.caminho, c.caminho) << c.argumentos.join('|').toStdString();
        EXPECT_EQ(a.opcao("captura"), c.captura) << c.argumentos.join('|').toStdString();
    }
    // A bare option gives an empty string, which differs from nullopt, the result for an option
    // not given.
    EXPECT_EQ(interpretar_argumentos({"--simulador", "z"}).opcao("simulador"), QString(""));
}
