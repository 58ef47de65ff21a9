#include "instrument/listagem_portas.h"

#include <gtest/gtest.h>

using namespace qpc;

namespace {

PortaListada porta(const char* nome, const char* serie, const char* pid = "6001")
{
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
