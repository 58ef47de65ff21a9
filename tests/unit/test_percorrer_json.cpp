#include "support/eventos_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qpc::teste::pela_biblioteca;
using qpc::teste::pelo_percurso;

namespace {

std::string b(std::initializer_list<int> bytes)
{
    std::string s;
    for (int c : bytes)
        s += static_cast<char>(c);
    return s;
}

} // namespace

// Every case is held against the JSON library itself: the same verdict and
// the same events, up to the point of failure for a text it refuses.
TEST(PercorrerJson, AcceptsRefusesAndReportsAsTheJsonLibrary)
{
    const std::vector<std::string> casos = {
        // Shapes
        "{}",
        "[]",
        " \t\r\n[ ] \n",
        "{\"a\":1,\"b\":[true,false,null],\"c\":{}}",
        "[[[]],[{}]]",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "[",
        "]",
        "{",
        "{\"a\":",
        "",
        " ",
        "[]]",
        "[] []",
        "{\"a\":1}x",
        "[}",
        "{]",
        "{\"a\",1}",
        ",",
        "[,1]",
        // Literals
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "True",
        "[truex]",
        "[nulll]",
        // Numbers: integers of every size, signs, fractions, exponents
        "0",
        "-0",
        "7",
        "-7",
        "123456789012345678",
        "-123456789012345678",
        "1234567890123456789",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999999999",
        "1.5",
        "-0.0",
        "2.50",
        "1e3",
        "1E+3",
        "1e-3",
        "-1.25e-7",
        "1e400",
        "-1e400",
        "1e-400",
        "01",
        "-",
        "+1",
        ".5",
        "1.",
        "1.e3",
        "1e",
        "1e+",
        "--1",
        "0x10",
        "[1.5x]",
        "[00]",
        "[-01]",
        "1.7976931348623157e308",
        "4.9e-324",
        // Strings and escapes
        "\"\"",
        "\"abc\"",
        "\"a\\\"b\\\\c\\/d\"",
        "\"\\b\\f\\n\\r\\t\"",
        "\"\\u0041\\u00e9\\u20AC\"",
        "\"\\u0000\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud83d\"",
        "\"\\ud83dx\"",
        "\"\\ud83d\\u0041\"",
        "\"\\ude00\"",
        "\"\\u12\"",
        "\"\\u12g4\"",
        "\"\\x\"",
        "\"\\\"",
        "\"abc",
        "\"a\tb\"",
        "\"a\nb\"",
        b({'"', 0x1f, '"'}),
        b({'"', 0x7f, '"'}),
        b({'"', 0x00, '"'}),
        "\"S\xc3\xa3o Paulo\"",
        "\"\xe2\x82\xac\"",
        "\"\xf0\x9f\x98\x80\"",
        // UTF-8 the library refuses: overlong, surrogates, beyond U+10FFFF, cut short
        b({'"', 0xc0, 0xaf, '"'}),
        b({'"', 0xc1, 0xbf, '"'}),
        b({'"', 0xe0, 0x80, 0xaf, '"'}),
        b({'"', 0xed, 0xa0, 0x80, '"'}),
        b({'"', 0xf4, 0x90, 0x80, 0x80, '"'}),
        b({'"', 0xf5, 0x80, 0x80, 0x80, '"'}),
        b({'"', 0xc3, '"'}),
        b({'"', 0xe2, 0x82, '"'}),
        b({'"', 0x80, '"'}),
        b({'"', 0xff, '"'}),
        // Byte order mark
        b({0xef, 0xbb, 0xbf, '[', ']'}),
        b({0xef, 0xbb, '[', ']'}),
        b({0xef, '[', ']'}),
        b({' ', 0xef, 0xbb, 0xbf, '[', ']'}),
        // Keys are strings like any other
        "{\"\\u00e9\":\"x\",\"\":0,\"a\":1,\"a\":2}",
        "{\"a\":{\"b\":{\"c\":[1,{\"d\":null}]}}}",
        // Bytes outside any string
        b({'[', 0x00, ']'}),
        "[1]\x01",
        "/* c */ []",
        "[1] // c",
        b({0x00}),
        b({0x00, '[', ']'}),
        // A NUL after the value ends the text for the library, whatever follows
        b({'4', 0x00, 0x00, 'x'}),
        b({'{', '}', ' ', 0x00, '{'}),
        b({'[', '1', ',', 0x00, ']'}),
    };
    for (const std::string& texto : casos) {
        const auto esperado = pela_biblioteca(texto);
        const auto obtido = pelo_percurso(texto);
        EXPECT_EQ(obtido.aceito, esperado.aceito) << texto;
        EXPECT_EQ(obtido.log, esperado.log) << texto;
    }
}

TEST(PercorrerJson, HandlerRefusalStopsThePass)
{
    struct Recusa : qpc::teste::EventosJson {
        bool start_array(std::size_t) { return ++abertos < 3; }
        int abertos = 0;
    };
    Recusa r;
    const std::string texto = "[[[[1]]]]";
    EXPECT_FALSE(qpc::percorrer_json(texto.data(), texto.data() + texto.size(), r));
    EXPECT_EQ(r.abertos, 3);
    EXPECT_EQ(r.log, "");

    // Deep nesting walks no stack: a handler that accepts it all gets there.
    const std::string fundo = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(pelo_percurso(fundo).aceito);
}
