/*
 * Checks the interface texts of the two languages, Portuguese and English, looked up by entry
 * number. One test compares chosen entries word for word, the other checks that both languages
 * hold the same set of entries, none of them empty, and that unknown codes yield no texts at all.
 */
#include "registry/idioma.h"

#include <gtest/gtest.h>

#include <set>

using namespace qpc;

TEST(Idioma, EachLanguageHasItsTexts)
{
    struct Caso {
        int entrada;
        const char* pt_BR;
        const char* en_US;
    };
    const Caso casos[] = {
        {239, "Cliente", "Client"},
        {242, "Faltam parâmetros a serem preenchidos", "Missing parameters to be filled"},
        {246, "Adicionado com sucesso", "Successfully added"},
        {257, "Tem certeza que deseja deletar o registro?", "Are you sure want to delete the record?"},
        {264, "Não há registro com o parâmetro informado", "There is no record with the informed parameter"},
        {266, "Selecione um registro antes de alterar", "Select a record before changing"},
        {267, "Registro N\u00B0:", "Registration number:"},
        {269, "Endereço:", "Address:"},
        {270, "Registro N\u00B0", "Registration number"},
        {274, "Resetar", "Reset"},
        {279, "Cancelar", "Cancel"},
    };
    const Idioma pt("pt_BR"), en("en_US");
    // Both languages are checked at the same entry number, so a text filed under the wrong number
    // fails even if its wording is right.
    for (const Caso& c : casos) {
        EXPECT_EQ(pt.traduzir().at(c.entrada), QString::fromUtf8(c.pt_BR)) << c.entrada;
        EXPECT_EQ(en.traduzir().at(c.entrada), QString::fromUtf8(c.en_US)) << c.entrada;
    }
    // The degree sign, not the look-alike ordinal indicator.
    EXPECT_EQ(pt.traduzir().at(267).at(10).unicode(), 0x00B0);
}

TEST(Idioma, BothLanguagesHoldEntries239To279But240AndOtherCodesNone)
{
    std::set<int> esperado;
    // Builds 40 entry numbers: the 41 from 239 to 279, less 240.
    for (int n = 239; n <= 279; ++n)
        if (n != 240)
            esperado.insert(n);
    for (const char* codigo : {"pt_BR", "en_US"}) {
        std::set<int> chaves;
        for (const auto& [n, texto] : Idioma(codigo).traduzir()) {
            chaves.insert(n);
            EXPECT_FALSE(texto.isEmpty()) << codigo << " " << n;
        }
        // Comparing whole sets catches an extra entry as well as a missing one.
        EXPECT_EQ(chaves, esperado) << codigo;
        EXPECT_TRUE(Idioma::conhecido(codigo));
    }
    // Codes must match exactly: another letter case or a trailing blank makes a code unknown, and
    // the result is an empty table rather than a fallback language.
    for (const char* codigo : {"", "pt_br", "es_ES", "pt_BR "}) {
        EXPECT_TRUE(Idioma(codigo).traduzir().empty()) << codigo;
        EXPECT_FALSE(Idioma::conhecido(codigo)) << codigo;
    }
}
