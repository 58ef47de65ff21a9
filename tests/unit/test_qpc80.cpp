/*
 * Feeds scripted answer frames to the calibrator driver and checks the request it writes, the
 * fields it decodes and the exceptions it throws. Quadro builds an answer and closes it with its
 * checksum; Troca puts that answer behind a LinkRoteirizado and gives the link to a new driver.
 * Since the driver owns the link, the bytes written and the closing are noted in a Registro that
 * the test shares with it. A test calls ler_memoria and then reads dados(), also after a failure,
 * because the fields decoded before the failing one stay there.
 */
#include "instrument/calibrador_qpc80.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

using namespace qpc;

namespace {

// What the driver did to its line.
struct Registro {
    // Collects the bytes of all writes, so a request sent in pieces compares the same as one sent
    // whole.
    QByteArray escrito;
    bool fechado = false;
};

// A line that gives the scripted answer whatever was written to it. Opening it and discarding
// input do nothing, so the tests say nothing about the order of those calls.
class LinkRoteirizado : public LinkSerial {
public:
    LinkRoteirizado(QByteArray resposta, std::shared_ptr<Registro> registro)
        : resposta_(std::move(resposta)), registro_(std::move(registro))
    {
    }
    void abrir(const QString&) override {}
    void escrever(const QByteArray& bytes) override { registro_->escrito += bytes; }
    // Nothing is consumed: each read starts again at the first byte, and an empty answer stands
    // for a silent line.
    QByteArray ler(int maximo) override { return resposta_.left(maximo); }
    void descartar_entrada(int) override {}
    void fechar() override { registro_->fechado = true; }

private:
    QByteArray resposta_;
    std::shared_ptr<Registro> registro_;
};

QByteArray be(quint32 bits)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>(bits >> (24 - 8 * i));
    return b;
}

QByteArray be(float f)
{
    quint32 bits;
    // Copies the bit pattern, where a cast would convert the value; −0.0 keeps its sign bit this
    // way. The overloads are told apart by type, so arguments need their u or f suffix: a plain
    // int would be ambiguous.
    std::memcpy(&bits, &f, 4);
    return be(bits);
}

// A good answer built byte by byte, independent of the driver's own layout.
struct Quadro {
    QByteArray b;

    // A complete frame for the driver to accept: serial number at 2, certificate at 12, date at
    // 20, a 14-character tag at 28, the type, unit and contact codes at 42 to 44, then 36 values
    // of four bytes from 45 to 188. Byte 190 is left for the checksum.
    Quadro() : b(191, '\0')
    {
        b[0] = 0x02;
        b[1] = static_cast<char>(0xC1);
        b[189] = 0x03;
        por(2, "QPC8000123").por(12, "CAL00042").por(20, "15082026").por(28, "PROC-MAN-01   ");
        b[42] = 1;
        b[43] = 2;
        b[44] = 1;
        // Every value starts with the pattern that is decoded as OFF; a test overwrites those it
        // needs.
        for (int pos = 45; pos < 189; pos += 4)
            por(pos, QByteArray(4, static_cast<char>(0xEE)));
    }
    Quadro& por(int pos, const QByteArray& bytes)
    {
        // Replaces as many bytes as it is given, so later fields keep their positions; a shorter
        // text leaves the tail of the old one, hence the padding with spaces. Returning the frame
        // allows chained calls.
        b.replace(pos, bytes.size(), bytes);
        return *this;
    }
    Quadro& byte(int pos, int v)
    {
        b[pos] = static_cast<char>(v);
        return *this;
    }
    // The first `tamanho` - 1 bytes and, last, their XOR.
    QByteArray pronto(int tamanho = 191) const
    {
        // At 190 the checksum falls on byte 189 in place of the 0x03, and the last value, at 185
        // to 188, is still whole.
        QByteArray r = b.left(tamanho - 1);
        char x = 0;
        for (char c : r)
            x ^= c;
        return r + x;
    }
    // Cut to `tamanho` bytes with the checksum, which the reader also takes
    // as part of the field it lands in, made 'X' through the free byte 1.
    QByteArray cortado(int tamanho) const
    {
        // Works on a copy. With byte 1 at zero the checksum is the XOR of the other bytes, s;
        // setting byte 1 to s ^ 'X' turns it into s ^ s ^ 'X' = 'X'. This needs a cut that keeps
        // byte 1: cut to a single byte, the answer is just a zero checksum.
        Quadro q = *this;
        q.b[1] = 0;
        const QByteArray semente = q.pronto(tamanho);
        q.b[1] = static_cast<char>(semente[tamanho - 1] ^ 'X');
        return q.pronto(tamanho);
    }
};

// One exchange with a driver of its own. registro and despejo come before qpc because its
// construction uses them, and they outlive it on destruction.
struct Troca {
    std::shared_ptr<Registro> registro = std::make_shared<Registro>();
    std::ostringstream despejo;
    std::unique_ptr<CalibradorQPC80> qpc;

    explicit Troca(const QByteArray& resposta)
        : qpc(std::make_unique<CalibradorQPC80>(std::make_unique<LinkRoteirizado>(resposta, registro),
                                                despejo))
    {
    }
};

// "pontos_padrao.3" names point 3 (from 1) of a list.
QString valor(const DadosQPC80& d, const QString& nome)
{
    // The number after the dot counts from 1 and the list from 0. The marker for a missing entry
    // differs from an empty text, so the two cannot be confused.
    const QStringList partes = nome.split('.');
    if (partes.size() == 2)
        return d.pontos(partes[0]).value(partes[1].toInt() - 1, "<ausente>");
    for (const DadosQPC80::Entrada& e : d.entradas())
        if (e.chave == nome)
            return e.texto;
    return "<ausente>";
}

} // namespace

TEST(CalibradorQPC80, RequestFramesCarryTheMemoryCommandAndTheirXor)
{
    // The last byte is the XOR of the three before it: for MEM2, 02 ^ C2 ^ 03 = C3.
    const std::pair<const char*, QByteArray> casos[] = {
        {"MEM1", QByteArray::fromHex("02C103C0")},
        {"MEM2", QByteArray::fromHex("02C203C3")},
        {"MEM3", QByteArray::fromHex("02C303C2")},
        {"MEM4", QByteArray::fromHex("02C403C5")},
    };
    for (const auto& [mem, quadro] : casos) {
        Troca t(Quadro().pronto());
        t.qpc->ler_memoria(mem);
        EXPECT_EQ(t.registro->escrito, quadro) << mem;
        EXPECT_EQ(t.qpc->dados().valor("memoria"), mem);
    }
}

TEST(CalibradorQPC80, UnknownMemoryNameFailsBeforeAnythingIsSent)
{
    // Near misses in case and in a trailing space are refused too: the name has to match exactly.
    for (const char* mem : {"MEM5", "mem1", "", "MEM1 "}) {
        Troca t(Quadro().pronto());
        EXPECT_THROW(t.qpc->ler_memoria(mem), std::runtime_error) << mem;
        EXPECT_TRUE(t.registro->escrito.isEmpty()) << mem;
    }
}

TEST(CalibradorQPC80, DecodesEveryKeyInOrderAndDumpsThem)
{
    Quadro q;
    // Transmitter, psi and normally closed. Unit 12 divides pressures by 100 and shows two
    // decimals.
    q.byte(42, 2).byte(43, 12).byte(44, 2);
    // 15000 / 100 gives 150.00 for pressao_high, while the two currents use a divisor of 10
    // whatever the unit: 40 is 4.0 and 200 is 20.0.
    q.por(45, be(0.0f)).por(49, be(15000.0f)).por(53, be(40.0f)).por(57, be(200.0f));
    // On the line the pontos_padrao start at 61 and the pontos_teste at 125, the reverse of their
    // order in the dump. Adding 60 reaches point 16, so −250 is −2.50 in the first list and −251
    // is −2.51 in the second.
    q.por(61, be(5000.0f)).por(125, be(5012.0f)).por(61 + 60, be(-250.0f)).por(125 + 60, be(-251.0f));
    Troca t(q.pronto());
    t.qpc->ler_memoria("MEM3");

    QStringList chaves;
    for (const auto& e : t.qpc->dados().entradas())
        chaves << e.chave;
    EXPECT_EQ(chaves, QStringList({"memoria", "modelo_gerador", "n_serie_ger", "certificado_gerador",
                                   "validate_certificado", "tag_procedimento", "tipo_inst_calibrado",
                                   "unidade", "ponto_decimal", "contato_pressostato", "pressao_low",
                                   "pressao_high", "4ma", "20ma", "pontos_teste", "pontos_padrao"}));
    // Points 2 to 15, fourteen of them, keep the OFF of the default frame.
    const QString off13 = QString(", OFF").repeated(14);
    EXPECT_EQ(t.despejo.str(), ("memoria: MEM3\n"
                                "modelo_gerador: QPC-80\n"
                                "n_serie_ger: QPC8000123\n"
                                "certificado_gerador: CAL00042\n"
                                "validate_certificado: 15/08/2026\n"
                                "tag_procedimento: PROC-MAN-01   \n"
                                "tipo_inst_calibrado: Transmissor de pressão\n"
                                "unidade: psi\n"
                                "ponto_decimal: 0.00\n"
                                "contato_pressostato: Normalmente fechado\n"
                                "pressao_low: 0.00\n"
                                "pressao_high: 150.00\n"
                                "4ma: 4.0\n"
                                "20ma: 20.0\n"
                                "pontos_teste: [50.12" +
                                off13 +
                                ", -2.51]\n"
                                "pontos_padrao: [50.00" +
                                off13 + ", -2.50]\n")
                                   .toStdString());
    // Reading leaves the line open; closing it is a separate call.
    EXPECT_FALSE(t.registro->fechado);
    t.qpc->fechar();
    EXPECT_TRUE(t.registro->fechado);
}

TEST(CalibradorQPC80, EveryUnitCodeGivesItsNameFormatAndDivisor)
{
    struct Caso {
        int codigo;
        const char* nome;
        const char* formato;
        // The same raw value shows all four divisors: 1002 with 1, where the fraction is cut off
        // and not rounded, 100.3 with 10, 10.03 with 100 and 1.003 with 1000.
        const char* ponto; // 1002.7 on the line
    };
    const Caso casos[] = {
        {1, "mbar", "0", "1002"},        {2, "bar", "0.000", "1.003"},  {3, "kPa", "0.0", "100.3"},
        {4, "kg/cm²", "0.000", "1.003"}, {5, "mmHg", "0", "1002"},      {6, "cmHg", "0.0", "100.3"},
        {7, "mmH2O", "0.00", "10.03"},   {8, "cmH2O", "0", "1002"},     {9, "mH2O", "0", "1002"},
        {10, "Torr", "0", "1002"},       {11, "atm", "0.000", "1.003"}, {12, "psi", "0.00", "10.03"},
        {13, "inHg", "0.0", "100.3"},    {14, "inH2O", "0", "1002"},
    };
    for (const Caso& c : casos) {
        Troca t(Quadro().byte(43, c.codigo).por(61, be(1002.7f)).por(125, be(1002.7f)).pronto());
        t.qpc->ler_memoria("MEM1");
        const DadosQPC80& d = t.qpc->dados();
        EXPECT_EQ(d.valor("unidade"), QString::fromUtf8(c.nome)) << c.codigo;
        EXPECT_EQ(d.valor("ponto_decimal"), c.formato) << c.codigo;
        EXPECT_EQ(d.pontos("pontos_padrao").value(0), c.ponto) << c.codigo;
        EXPECT_EQ(d.pontos("pontos_teste").value(0), c.ponto) << c.codigo;
    }
}

TEST(CalibradorQPC80, ValueFieldsFollowTheDivisorWithCsRounding)
{
    // With divisor 1 the value is cut towards zero, so −3.7 gives −3; with the others it is
    // rounded to the places of the divisor. A result that comes to zero loses its minus sign. OFF
    // is matched on the exact bits: 0xEEEEEEEF, one bit away, is an ordinary number.
    struct Caso {
        QByteArray campo;
        int divisor;
        const char* texto;
    };
    const Caso casos[] = {
        {be(1234.0f), 1000, "1.234"},
        {be(150.0f), 100, "1.50"},
        {be(-5.0f), 10, "-0.5"},
        {be(1002.7f), 1, "1002"},
        {be(-3.7f), 1, "-3"},
        {be(-0.4f), 1, "0"},
        {be(-0.4f), 10, "0.0"},
        {be(-0.0f), 1000, "0.000"},
        // The binary value decides, not its shortest decimal form: 1.5/100 lies below 0.015.
        {be(1.5f), 100, "0.01"},
        {be(2.5f), 100, "0.03"},
        {be(0.5f), 1000, "0.001"},
        {be(16777218.0f), 1, "16777218"},
        {be(FLT_MAX), 1, "340282346638528859811704183484516925440"},
        {be(-FLT_MAX), 1, "-340282346638528859811704183484516925440"},
        {be(0xEEEEEEEFu), 1, "-36973142664068906972642017280"},
        {be(0xEEEEEEEEu), 1, "OFF"},
        {be(0xEEEEEEEEu), 1000, "OFF"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CalibradorQPC80::valor_ieee754(c.campo, c.divisor), c.texto)
            << c.campo.toHex().constData() << " / " << c.divisor;
}

TEST(CalibradorQPC80, NanAndInfinityFailForEveryDivisor)
{
    // Two NaNs of different sign and payload, then plus and minus infinity.
    for (const quint32 bits : {0x7FC00000u, 0xFFC00001u, 0x7F800000u, 0xFF800000u})
        for (const int divisor : {1, 10, 100, 1000}) {
            try {
                CalibradorQPC80::valor_ieee754(be(bits), divisor);
                ADD_FAILURE() << std::hex << bits << " / " << divisor;
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("NaN ou infinito"), std::string::npos) << e.what();
            }
        }
    // A field that is not four bytes long is refused instead of being padded.
    EXPECT_THROW(CalibradorQPC80::valor_ieee754(QByteArray(3, '\0')), std::runtime_error);
}

TEST(CalibradorQPC80, AnswersDecodeOrFailWithTheirOwnDescription)
{
    struct Caso {
        const char* nome;
        QByteArray resposta;
        std::vector<std::pair<const char*, QString>> esperado; // also checked after a failure
        const char* falha;                                     // part of the description, or null
    };
    // Positions explain the cut answers, whose last byte is the 'X' of the checksum. At 30 bytes
    // the tag holds 'P' and 'X'; at 47, pressao_low from byte 45 has 2 of its 4 bytes; at 100,
    // point 10 starts at 61 + 9 × 4 = 97 and has 3.
    const Caso casos[] = {
        {"todos OFF",
         Quadro().pronto(),
         {{"pressao_low", "OFF"},
          {"pressao_high", "OFF"},
          {"4ma", "OFF"},
          {"20ma", "OFF"},
          {"pontos_padrao.1", "OFF"},
          {"pontos_padrao.16", "OFF"},
          {"pontos_teste.1", "OFF"},
          {"pontos_teste.16", "OFF"}},
         nullptr},
        {"textos como chegam",
         Quadro().por(2, QByteArray("A B\0C     ", 10)).por(28, "TAG           ").pronto(),
         {{"n_serie_ger", QString::fromLatin1(QByteArray("A B\0C     ", 10))},
          {"tag_procedimento", "TAG           "}},
         nullptr},
        {"190 bytes bastam",
         Quadro().por(185, be(2500.0f)).pronto(190),
         {{"pontos_teste.16", "2.500"}},
         nullptr},
        {"data válida",
         Quadro().por(20, "29022024").pronto(),
         {{"validate_certificado", "29/02/2024"}},
         nullptr},
        {"mês 13", Quadro().por(20, "30132026").pronto(), {}, "Data de validade inválida: 30132026"},
        {"29 de fevereiro fora de ano bissexto",
         Quadro().por(20, "29022025").pronto(),
         {},
         "Data de validade inválida"},
        {"data com letra", Quadro().por(20, "1508202A").pronto(), {}, "Data de validade inválida: 1508202A"},
        {"unidade 0", Quadro().byte(43, 0).pronto(), {}, "Código de unidade desconhecido: 0"},
        {"unidade 15", Quadro().byte(43, 15).pronto(), {}, "Código de unidade desconhecido: 15"},
        {"tipo 4", Quadro().byte(42, 4).pronto(), {}, "Código de tipo de instrumento desconhecido: 4"},
        {"contato 0 num manômetro",
         Quadro().byte(42, 1).byte(44, 0).pronto(),
         {{"unidade", "bar"}},
         "Código de contato do pressostato desconhecido: 0"},
        {"byte acima de 0x7F", Quadro().byte(5, 0xE9).pronto(), {}, "Caractere não ASCII (0xE9)"},
        {"NaN num ponto", Quadro().byte(43, 1).por(125 + 8, be(0x7FC00000u)).pronto(), {}, "NaN ou infinito"},
        {"cortada no meio da etiqueta",
         Quadro().cortado(30),
         {{"n_serie_ger", "QPC8000123"}, {"validate_certificado", "15/08/2026"}, {"tag_procedimento", "PX"}},
         "Resposta incompleta: falta o código de tipo de instrumento (byte 42). Tente descarregar de novo."},
        {"cortada na data",
         Quadro().cortado(25),
         {{"certificado_gerador", "CAL00042"}},
         "Data de validade inválida: 1508X"},
        {"só o checksum", Quadro().cortado(1), {{"n_serie_ger", ""}}, "Data de validade inválida: "},
        {"cortada em pressao_low",
         Quadro().cortado(47),
         {{"contato_pressostato", "Normalmente aberto"}},
         "Resposta incompleta: pressao_low (bytes 45 a 48) chegou com 2 de 4 bytes. Tente descarregar de "
         "novo."},
        {"cortada nos pontos",
         Quadro().cortado(100),
         {{"20ma", "OFF"}},
         "Resposta incompleta: pontos_padrao, ponto 10 (bytes 97 a 100) chegou com 3 de 4 bytes. Tente "
         "descarregar de novo."},
    };
    for (const Caso& c : casos) {
        Troca t(c.resposta);
        try {
            t.qpc->ler_memoria("MEM1");
            EXPECT_EQ(c.falha, nullptr) << c.nome;
        } catch (const ErroChecksum&) {
            ADD_FAILURE() << c.nome << ": checksum";
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.falha, nullptr) << c.nome << ": " << e.what();
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromUtf8(c.falha)), -1)
                << c.nome << ": " << e.what();
        }
        // Runs after success and failure alike, and so checks that fields decoded before the
        // failing one are kept.
        for (const auto& [chave, texto] : c.esperado)
            EXPECT_EQ(valor(t.qpc->dados(), chave), texto) << c.nome << ": " << chave;
    }
}

TEST(CalibradorQPC80, AnyFlippedBitIsAChecksumError)
{
    const QByteArray bom = Quadro().pronto();
    for (int i = 0; i < bom.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray r = bom;
            // One flipped bit changes the same bit of the XOR, wherever it falls, the checksum
            // byte included.
            r[i] = static_cast<char>(r[i] ^ (1 << bit));
            Troca t(r);
            EXPECT_THROW(t.qpc->ler_memoria("MEM1"), ErroChecksum) << "byte " << i << " bit " << bit;
            // No entry at all, so the checksum is verified before anything is decoded.
            EXPECT_TRUE(t.qpc->dados().entradas().empty());
        }
}

TEST(CalibradorQPC80, NoByteAtAllIsNoSerialDataReceived)
{
    // Braces are needed: with parentheses the line would declare a function.
    Troca t{QByteArray()};
    EXPECT_THROW(t.qpc->ler_memoria("MEM2"), SemDadosRecebidos);
    // The request did go out; silence afterwards has an exception of its own, apart from a bad
    // checksum.
    EXPECT_EQ(t.registro->escrito, QByteArray::fromHex("02C203C3"));
}
