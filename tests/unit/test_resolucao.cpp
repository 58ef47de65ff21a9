/*
 * Runs ler_resolucao over a table of texts, each with the unit of its record, and compares the
 * whole result rather than just the state. The rows go from texts that read well, through a unit
 * that differs from the record's, to blank and refused ones.
 */
#include "core/resolucao.h"

#include <gtest/gtest.h>

using namespace qpc;

TEST(Resolucao, ReadsCommaOrPointWithOrWithoutTheRecordsUnit)
{
    // numero is the text in normal form, not as typed: ",5" becomes "0.5" and "2." becomes "2".
    // casas counts the decimals kept, so "0,10" has the value 0.1 but 2 places.
    struct Caso {
        const char* texto;
        const char* unidade;
        EstadoResolucao estado;
        const char* numero;
        double valor;
        int casas;
        const char* unidade_escrita;
    };
    using E = EstadoResolucao;
    // A wrong unit still hands back the number it read; blank and unreadable texts leave number,
    // value, places and unit empty. Zero counts as unreadable, as do a sign and a thousands
    // separator.
    const Caso casos[] = {
        {"0,1", "bar", E::lida, "0.1", 0.1, 1, ""},
        {"0.1", "bar", E::lida, "0.1", 0.1, 1, ""},
        {"0,1 bar", "bar", E::lida, "0.1", 0.1, 1, "bar"},
        {" 0,001bar ", "bar", E::lida, "0.001", 0.001, 3, "bar"},
        {"0,10", "bar", E::lida, "0.10", 0.1, 2, ""},
        {"1", "mbar", E::lida, "1", 1, 0, ""},
        {",5", "psi", E::lida, "0.5", 0.5, 1, ""},
        {"2.", "kPa", E::lida, "2", 2, 0, ""},
        // Any unit goes when the record has none to hold it against.
        {"0,1 bar", "", E::lida, "0.1", 0.1, 1, "bar"},
        // Written unit against the record's: exact, case included.
        {"0,1 psi", "bar", E::outra_unidade, "0.1", 0.1, 1, "psi"},
        {"0,1 Bar", "bar", E::outra_unidade, "0.1", 0.1, 1, "Bar"},
        {"1 mbar", "bar", E::outra_unidade, "1", 1, 0, "mbar"},
        {"", "bar", E::vazia, "", 0, 0, ""},
        {"   ", "bar", E::vazia, "", 0, 0, ""},
        {"0", "bar", E::ilegivel, "", 0, 0, ""},
        {"0,000", "bar", E::ilegivel, "", 0, 0, ""},
        {"-0,1", "bar", E::ilegivel, "", 0, 0, ""},
        {"±0,1", "bar", E::ilegivel, "", 0, 0, ""},
        {"1.000,5", "bar", E::ilegivel, "", 0, 0, ""},
        {"0,1 0,2", "bar", E::ilegivel, "", 0, 0, ""},
        {",", "bar", E::ilegivel, "", 0, 0, ""},
        {"bar", "bar", E::ilegivel, "", 0, 0, ""},
        {"OFF", "bar", E::ilegivel, "", 0, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const ResolucaoLida r = ler_resolucao(QString::fromUtf8(c.texto), c.unidade);
        EXPECT_EQ(r.estado, c.estado);
        // A result in outra_unidade is filled in yet not valid, so callers cannot take a filled
        // number as acceptance.
        EXPECT_EQ(r.valida(), c.estado == E::lida);
        EXPECT_EQ(r.texto, c.numero);
        EXPECT_DOUBLE_EQ(r.valor, c.valor);
        EXPECT_EQ(r.casas, c.casas);
        EXPECT_EQ(r.unidade_escrita, QString::fromUtf8(c.unidade_escrita));
    }
}
