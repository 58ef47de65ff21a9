#pragma once

// The calibrator's frames and code tables, shared by the driver that reads
// the answers and the simulator that writes them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace qpc {

struct UnidadeQPC80 {
    QString nome;    // "bar"
    QString formato; // display format for the record, "0.000"
    int divisor;     // scales every pressure and point value
};

const std::map<int, QString>& tabela_tipos_instrumento();
const std::map<int, UnidadeQPC80>& tabela_unidades();
const std::map<int, QString>& tabela_contatos();

namespace quadro_qpc80 {
constexpr int tamanho_pedido = 4;
constexpr int tamanho_resposta = 191;
constexpr quint8 stx = 0x02;
constexpr quint8 etx = 0x03;
constexpr quint8 marca_off = 0xEE; // four of these mark a value the calibrator does not have
constexpr int n_pontos = 16;

// Offsets inside the answer.
constexpr int n_serie_ger = 2;
constexpr int certificado_gerador = 12;
constexpr int validade_certificado = 20;
constexpr int tag_procedimento = 28;
constexpr int tipo_inst_calibrado = 42;
constexpr int unidade = 43;
constexpr int contato_pressostato = 44;
constexpr int pressao_low = 45;
constexpr int pressao_high = 49;
constexpr int ma4 = 53;
constexpr int ma20 = 57;
constexpr int pontos_padrao = 61;
constexpr int pontos_teste = 125;
constexpr int checksum = 190;

constexpr int tamanho_n_serie = 10;
constexpr int tamanho_certificado = 8;
constexpr int tamanho_data = 8;
constexpr int tamanho_tag = 14;
constexpr int divisor_ma = 10;
} // namespace quadro_qpc80

// "MEM1" to "MEM4".
const QStringList& memorias_qpc80();
// 0xC1 to 0xC4 for the four memory names, 0 for any other text.
quint8 comando_memoria(const QString& memoria);
// The 4-byte request for a memory. Throws std::runtime_error for a name that
// is not one of the four.
QByteArray quadro_pedido(const QString& memoria);
// XOR of the first `n` bytes.
quint8 xor_bytes(const QByteArray& bytes, int n);

} // namespace qpc
