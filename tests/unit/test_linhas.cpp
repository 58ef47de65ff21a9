/*
 * Checks the text arithmetic behind the result table: the error of one pair of readings, then the
 * rows built from whole lists of them. Both work on strings, with "OFF" standing for a reading or
 * an error that has no number. The last test repeats a few conversions under a decimal-comma
 * locale, which is process-wide state and so must be put back afterwards.
 */
#include "core/linhas_resultado.h"
#include "instrument/calibrador_qpc80.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace qpc;

TEST(Linhas, ErrorOfEachPair)
{
    struct Caso {
        const char* p;
        const char* t;
        const char* e;
    };
    // The error is the second text minus the first, written with the first one's decimals: "1.000"
    // and "1003" give "1002.000". A first text without a point takes only whole numbers, so
    // "1003.5" against "1000" gives "OFF".
    const Caso casos[] = {
        {"1000", "1003", "3"},
        {"1003", "1000", "-3"},
        {"1.000", "1.003", "0.003"},
        {"1.003", "1.000", "-0.003"},
        {"0.1", "0.3", "0.2"},
        {"2.50", "2.48", "-0.02"},
        {"OFF", "1003", "OFF"},
        {"1000", "OFF", "OFF"},
        {"OFF", "OFF", "OFF"},
        {"-5", "3", "8"},
        {"0", "0", "0"},
        // Equal negative readings: zero without a sign.
        {"-5", "-5", "0"},
        {"-250", "-250", "0"},
        {"1.000", "1.000", "0.000"},
        // Rounds to zero from below: no minus sign.
        {"1.0", "0.99", "0.0"},
        {"1000", "1003.5", "OFF"},
        {"1.000", "1003", "1002.000"},
        {"1.000", "abc", "OFF"},
        {"1.000", "nan", "OFF"},
        // Whole numbers of a float with divisor 1 run to 39 digits; the difference stays exact.
        {"-340282346638528859811704183484516925440", "340282346638528859811704183484516925440",
         "680564693277057719623408366969033850880"},
        {"340282346638528859811704183484516925440", "340282346638528859811704183484516925439", "-1"},
        {"99999999999999999999", "100000000000000000000", "1"},
        {"100000000000000000000", "-1", "-100000000000000000001"},
        {"18446744073709551616", "18446744073709551616", "0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(erro_ponto(c.p, c.t), c.e) << c.p << " / " << c.t;
}

TEST(Linhas, RowsSkipOnlyThePairsThatAreAllOff)
{
    // Only pairs 0, 3 and 15 get a number on either side, so three rows are expected, in index
    // order.
    QStringList padrao(16, "OFF");
    QStringList teste(16, "OFF");
    padrao[0] = "1000";
    teste[0] = "1003";
    padrao[3] = "OFF";
    teste[3] = "1003";
    padrao[15] = "1000";
    const std::vector<QStringList> esperado = {
        {"1000", "1003", "3", ""},
        {"OFF", "1003", "OFF", ""},
        {"1000", "OFF", "OFF", ""},
    };
    EXPECT_EQ(linhas_resultado(padrao, teste), esperado);
    EXPECT_TRUE(linhas_resultado(QStringList(16, "OFF"), QStringList(16, "OFF")).empty());
}

TEST(Linhas, NumberTextsKeepTheirPointUnderACommaLocale)
{
    // The toolkit sets the C locale from the environment; pt_BR writes "1,5".
    // Windows' C runtime names its locales in words and code pages.
    struct Restaura {
        // A null name only queries. The result is copied because a later setlocale call may
        // overwrite the returned buffer.
        std::string antes = std::setlocale(LC_NUMERIC, nullptr);
        QLocale qt_antes;
        // Runs on the skip and on a failed ASSERT too, since both return from the test.
        ~Restaura()
        {
            std::setlocale(LC_NUMERIC, antes.c_str());
            QLocale::setDefault(qt_antes);
        }
    } restaura;
    bool virgula = false;
    // setlocale returns null and changes nothing when a name is not installed, so the next one is
    // tried.
    for (const char* nome : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                             "Portuguese_Brazil.1252", "German_Germany.1252"})
        if (!virgula && std::setlocale(LC_NUMERIC, nome))
            virgula = std::localeconv()->decimal_point == std::string(",");
    if (!virgula)
        GTEST_SKIP() << "nenhum locale com vírgula decimal instalado";
    // Qt's default locale is separate from the C one.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ASSERT_EQ(QLocale().toString(1.5), "1,5");
    EXPECT_EQ(erro_ponto("2.50", "2.48"), "-0.02");
    EXPECT_EQ(erro_ponto("1.0", "0.99"), "0.0");
    // 449A4000 is the big-endian float 1234.0; divided by 1000 it gives 1.234.
    EXPECT_EQ(CalibradorQPC80::valor_ieee754(QByteArray::fromHex("449A4000"), 1000), "1.234");
}
