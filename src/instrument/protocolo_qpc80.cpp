/*
 * Holds the calibrator's code tables and builds its request frame. The tables are local statics,
 * built on first use and returned by reference, so a caller may keep the reference. A memory name
 * becomes a command byte through its position in the name list, and the frame ends with the XOR of
 * the bytes before it.
 */
#include "instrument/protocolo_qpc80.h"

#include "core/campos_ficha.h"

#include <stdexcept>

namespace qpc {

const std::map<int, QString>& tabela_tipos_instrumento()
{
    static const std::map<int, QString> t = {
        {1, tipo_instrumento_calibrado::manometro},
        {2, tipo_instrumento_calibrado::transmissor},
        {3, tipo_instrumento_calibrado::pressostato},
    };
    return t;
}

const std::map<int, UnidadeQPC80>& tabela_unidades()
{
    // Format and divisor go together: the decimals shown match the power of ten, as "0.00" with
    // 100 for psi. Change both or neither.
    static const std::map<int, UnidadeQPC80> t = {
        {1, {"mbar", "0", 1}},          {2, {"bar", "0.000", 1000}},  {3, {"kPa", "0.0", 10}},
        {4, {"kg/cm²", "0.000", 1000}}, {5, {"mmHg", "0", 1}},        {6, {"cmHg", "0.0", 10}},
        {7, {"mmH2O", "0.00", 100}},    {8, {"cmH2O", "0", 1}},       {9, {"mH2O", "0", 1}},
        {10, {"Torr", "0", 1}},         {11, {"atm", "0.000", 1000}}, {12, {"psi", "0.00", 100}},
        {13, {"inHg", "0.0", 10}},      {14, {"inH2O", "0", 1}},
    };
    return t;
}

const std::map<int, QString>& tabela_contatos()
{
    static const std::map<int, QString> t = {
        {1, "Normalmente aberto"},
        {2, "Normalmente fechado"},
    };
    return t;
}

const QStringList& memorias_qpc80()
{
    // The order carries meaning: the index gives the command byte here and the memory's slot in a
    // simulated scenario.
    static const QStringList m = {"MEM1", "MEM2", "MEM3", "MEM4"};
    return m;
}

quint8 comando_memoria(const QString& memoria)
{
    const int i = memorias_qpc80().indexOf(memoria);
    // "MEM3" has index 2 and gives 0xC3; 0 is free to mean unknown because the commands start at
    // 0xC1.
    return i < 0 ? 0 : static_cast<quint8>(0xC1 + i);
}

quint8 xor_bytes(const QByteArray& bytes, int n)
{
    quint8 x = 0;
    // Stops at the end of the data when n is larger; no bytes give 0.
    for (int i = 0; i < n && i < bytes.size(); ++i)
        x ^= static_cast<quint8>(bytes[i]);
    return x;
}

QByteArray quadro_pedido(const QString& memoria)
{
    const quint8 comando = comando_memoria(memoria);
    if (comando == 0)
        throw std::runtime_error(QString("Memória desconhecida: %1").arg(memoria).toStdString());
    QByteArray q;
    q.append(static_cast<char>(quadro_qpc80::stx));
    q.append(static_cast<char>(comando));
    q.append(static_cast<char>(quadro_qpc80::etx));
    // For "MEM1" this is 0x02 ^ 0xC1 ^ 0x03 = 0xC0, so the frame is 02 C1 03 C0.
    q.append(static_cast<char>(xor_bytes(q, 3)));
    return q;
}

} // namespace qpc
