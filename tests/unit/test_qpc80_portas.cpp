/*
 * Checks how port data becomes a listing entry and how the calibrator is picked from a list of
 * entries. The steps are tested apart and then in a chain: ids and serial are formatted into a
 * hardware text, a system port becomes an entry carrying that text, and the list is searched. List
 * order matters, because a later port can displace an earlier match.
 */
#include "instrument/listagem_portas.h"

#include <gtest/gtest.h>

using namespace qpc;

namespace {

PortaListada porta(const char* nome, const char* serie, const char* pid = "6001")
{
    // A null pointer gives a null QString, which differs from an empty one: only the null serial
    // leaves the hardware text out.
    const QString ser = serie;
    return {nome, ser.isNull() ? QString() : QString("USB VID:PID=1A2B:%1 SER=%2").arg(pid, ser), ser};
}

} // namespace

TEST(Portas, CalibratorIsTheLastPortWithItsIdsAndAPrefixedSerial)
{
    struct Caso {
        const char* nome;
        std::vector<PortaListada> portas;
        std::optional<QString> esperado;
    };
    // The last 6001 port decides alone: COM3 followed by COM7 gives nothing, while COM7 followed
    // by COM4 gives COM4. COM1 carries 1234, so it cannot displace COM3.
    const Caso casos[] = {
        {"nenhuma porta", {}, std::nullopt},
        {"só o calibrador", {porta("COM3", "QPC80-SN0042")}, QString("COM3")},
        {"calibrador antes de portas alheias",
         {porta("COM3", "QPC80-SN0042"), porta("COM1", "ABC", "1234"), {"COM2", "", ""}},
         QString("COM3")},
        {"outro 6001 depois do calibrador",
         {porta("COM3", "QPC80-SN0042"), porta("COM7", "A9XYZ123")},
         std::nullopt},
        {"calibrador depois de outro 6001",
         {porta("COM7", "A9XYZ123"), porta("COM4", "QPC80-SN0001")},
         QString("COM4")},
        {"prefixo só no meio do número", {porta("COM3", "XQPC80-SN0042")}, std::nullopt},
        {"número de série curto demais", {porta("COM3", "QPC80-S")}, std::nullopt},
        {"sem número de série", {{"COM3", "USB VID:PID=1A2B:6001", ""}}, std::nullopt},
        {"prefixo sem 6001", {porta("COM3", "QPC80-SN0042", "6015")}, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(porta_calibrador(c.portas), c.esperado) << c.nome;
}

TEST(Portas, HardwareTextShowsUsbIdsInFourUpperCaseHexDigits)
{
    EXPECT_EQ(identificacao_hw(true, 0x1a, 0x6001, "QPC80-SN1"), "USB VID:PID=001A:6001 SER=QPC80-SN1");
    EXPECT_EQ(identificacao_hw(true, 0xabcd, 0xef, ""), "USB VID:PID=ABCD:00EF SER=");
    EXPECT_EQ(identificacao_hw(false, 0x1a, 0x6001, "QPC80-SN1"), "");
    EXPECT_EQ(PREFIXO_CALIBRADOR.size(), 8);
}

TEST(Portas, WindowsListingBecomesTheHardwareTextAndFindsTheCalibrator)
{
    // What QSerialPortInfo reports on Windows: COM names, ids parsed from the
    // instance id, the FTDI driver's channel letter after the serial number.
    struct Caso {
        PortaSistema sistema;
        const char* identificacao;
    };
    // COM6 lacks only the product id, and that is enough to leave its hardware text empty; its
    // serial is kept all the same.
    const Caso casos[] = {
        {{"COM1", std::nullopt, std::nullopt, ""}, ""},
        {{"COM3", 0x0403, 0x6001, "QPC80-SN0042A"}, "USB VID:PID=0403:6001 SER=QPC80-SN0042A"},
        {{"COM5", 0x2341, 0x43, ""}, "USB VID:PID=2341:0043 SER="},
        {{"COM6", 0x8086, std::nullopt, "X"}, ""},
    };
    std::vector<PortaListada> listadas;
    for (const Caso& c : casos) {
        const PortaListada p = porta_listada(c.sistema);
        EXPECT_EQ(p.nome, c.sistema.nome);
        EXPECT_EQ(p.identificacao_hw, c.identificacao) << c.sistema.nome.toStdString();
        EXPECT_EQ(p.numero_serie, c.sistema.numero_serie);
        listadas.push_back(p);
    }
    // COM5 comes later and has both ids, but its product is 0043, so COM3 stands.
    EXPECT_EQ(porta_calibrador(listadas), QString("COM3"));
}
