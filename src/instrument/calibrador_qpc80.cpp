/*
 * Fetches one memory of the calibrator over a serial link and turns the fixed-layout answer into
 * named text values. ler_memoria drives the exchange: it sends the request, reads the answer,
 * tests the checksum, then decodes field by field at the offsets of quadro_qpc80. The decoders are
 * free functions without shared state; a field they refuse throws through falhar, which ends the
 * decoding with the earlier keys already in dados_. The dump is written only once the whole answer
 * has decoded.
 */
#include "instrument/calibrador_qpc80.h"
#include "core/campos_ficha.h"

#include "core/numeros.h"

#include <QDate>

#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace qpc {

namespace q = quadro_qpc80;

namespace {

// A cut answer is most often a cable moved during the exchange: another
// download usually reads it whole.
const QString TENTE_DE_NOVO = QStringLiteral(" Tente descarregar de novo.");

// Being noreturn lets ler_data end on this call without returning a value. The text enters the
// exception as UTF-8, so whoever shows what() must decode it as such.
[[noreturn]] void falhar(const QString& descricao)
{
    throw std::runtime_error(descricao.toStdString());
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Whatever part of the field arrived, as it stands: no blanks or zero bytes
// are trimmed.
QString ler_texto(const QByteArray& r, int inicio, int tamanho, const QString& nome)
{
    // mid clips at the end of the answer, so a cut one gives a shorter or empty text here instead
    // of a failure.
    const QByteArray campo = r.mid(inicio, tamanho);
    for (int i = 0; i < campo.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test below
        // without this cast.
        const quint8 b = static_cast<quint8>(campo[i]);
        if (b > 0x7F)
            falhar(QString("Caractere não ASCII (0x%1) em %2, byte %3")
                       .arg(hex(campo.mid(i, 1)), nome)
                       .arg(inicio + i));
    }
    return QString::fromLatin1(campo);
}

// Takes eight digits, day first: "05032027" gives "05/03/2027", while "31022027" is refused
// because that day does not exist. The digits are tested one by one because toInt would also
// accept a sign or blanks.
QString ler_data(const QString& texto)
{
    bool digitos = texto.size() == 8;
    for (const QChar c : texto)
        digitos = digitos && c >= '0' && c <= '9';
    if (digitos) {
        const int dia = texto.mid(0, 2).toInt();
        const int mes = texto.mid(2, 2).toInt();
        const int ano = texto.mid(4, 4).toInt();
        if (QDate::isValid(ano, mes, dia))
            return texto.mid(0, 2) + "/" + texto.mid(2, 2) + "/" + texto.mid(4, 4);
    }
    falhar(QString("Data de validade inválida: %1").arg(texto));
}

// The result refers to an entry inside `tabela`, so the map must outlive every use of it.
template <typename Valor>
const Valor& ler_codigo(const QByteArray& r, int posicao, const std::map<int, Valor>& tabela,
                        const QString& nome)
{
    if (r.size() <= posicao)
        falhar(QString("Resposta incompleta: falta o código de %1 (byte %2).").arg(nome).arg(posicao) +
               TENTE_DE_NOVO);
    const int codigo = static_cast<quint8>(r[posicao]);
    const auto it = tabela.find(codigo);
    if (it == tabela.end())
        falhar(QString("Código de %1 desconhecido: %2").arg(nome).arg(codigo));
    return it->second;
}

QString decodificar_valor(const QByteArray& campo, int divisor, const QString& nome)
{
    if (campo.size() != 4)
        falhar(QString("Campo de valor com %1 bytes em %2 (são 4)").arg(campo.size()).arg(nome));
    // Tested before the conversion because these four bytes also form a finite float, about
    // -3.7e28, which the isfinite test would let through as a reading.
    if (campo == QByteArray(4, static_cast<char>(q::marca_off)))
        return "OFF";
    if (divisor < 1)
        falhar(QString("Divisor inválido: %1").arg(divisor));
    // Shifting puts the first byte on top whatever the host's byte order: 41 20 00 00 becomes
    // 0x41200000, which memcpy then reads as 10.0.
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | static_cast<quint8>(campo[i]);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    const double v = f;
    if (!std::isfinite(v))
        falhar(QString("Valor não numérico (NaN ou infinito) em %1: %2").arg(nome, hex(campo)));
    if (divisor == 1)
        return texto_inteiro(v);
    // The decimals are the zeros in the divisor's own text: 100 has two, so 1234.0 comes out as
    // 12.34. This matches the scale only for powers of ten.
    return texto_fixo(v / divisor, static_cast<int>(QString::number(divisor).count('0')));
}

QString ler_valor(const QByteArray& r, int posicao, int divisor, const QString& nome)
{
    if (r.size() < posicao + 4)
        falhar(QString("Resposta incompleta: %1 (bytes %2 a %3) chegou com %4 de 4 bytes.")
                   .arg(nome)
                   .arg(posicao)
                   .arg(posicao + 3)
                   .arg(std::max(0, static_cast<int>(r.size()) - posicao)) +
               TENTE_DE_NOVO);
    return decodificar_valor(r.mid(posicao, 4), divisor, nome);
}

// The values lie one after another, 4 bytes each, so point 3 starts at inicio + 8. The first one
// that fails ends the list, and its message carries the point's number.
QStringList ler_pontos(const QByteArray& r, int inicio, int divisor, const QString& nome)
{
    QStringList pontos;
    for (int i = 0; i < q::n_pontos; ++i)
        pontos << ler_valor(r, inicio + 4 * i, divisor, QString("%1, ponto %2").arg(nome).arg(i + 1));
    return pontos;
}

} // namespace

CalibradorQPC80::CalibradorQPC80(std::unique_ptr<LinkSerial> link, std::ostream& despejo)
    : link_(std::move(link)), despejo_(despejo)
{
}

CalibradorQPC80::~CalibradorQPC80()
{
    fechar();
}

// link_ is kept after closing, so the destructor closes it again when the caller already has.
void CalibradorQPC80::fechar()
{
    if (link_)
        link_->fechar();
}

QString CalibradorQPC80::valor_ieee754(const QByteArray& campo, int divisor)
{
    return decodificar_valor(campo, divisor, "campo de valor");
}

void CalibradorQPC80::ler_memoria(const QString& memoria)
{
    const QByteArray pedido = quadro_pedido(memoria);
    // Cleared before the exchange, so a failed attempt cannot leave an earlier memory's values
    // behind.
    dados_.limpar();
    // Bytes of an earlier answer would be read as the start of this one.
    link_->descartar_entrada(0);
    link_->escrever(pedido);
    const QByteArray r = link_->ler(q::tamanho_resposta);
    // Must come before the checksum test, since back() is undefined on an empty array.
    if (r.isEmpty())
        throw SemDadosRecebidos();
    // Only the last byte that arrived is tested, whatever the length: a cut
    // answer that still checks out fails later, at the first field it lacks.
    if (static_cast<quint8>(r.back()) != xor_bytes(r, static_cast<int>(r.size()) - 1)) {
        // A cut answer may still be on its way: its rest must not open the
        // next attempt's answer, and a rotated frame can pass the checksum.
        if (r.size() < q::tamanho_resposta)
            link_->descartar_entrada(LinkSerial::tempo_limite_ms);
        throw ErroChecksum();
    }

    dados_.definir(chave_ficha::memoria, memoria);
    dados_.definir(chave_ficha::modelo_gerador, "QPC-80");
    dados_.definir(chave_ficha::n_serie_ger,
                   ler_texto(r, q::n_serie_ger, q::tamanho_n_serie, chave_ficha::n_serie_ger));
    dados_.definir(
        chave_ficha::certificado_gerador,
        ler_texto(r, q::certificado_gerador, q::tamanho_certificado, chave_ficha::certificado_gerador));
    dados_.definir(
        chave_ficha::validade_certificado,
        ler_data(ler_texto(r, q::validade_certificado, q::tamanho_data, chave_ficha::validade_certificado)));
    dados_.definir(chave_ficha::tag_procedimento,
                   ler_texto(r, q::tag_procedimento, q::tamanho_tag, chave_ficha::tag_procedimento));
    dados_.definir(chave_ficha::tipo_inst_calibrado,
                   ler_codigo(r, q::tipo_inst_calibrado, tabela_tipos_instrumento(), "tipo de instrumento"));
    // Decoded before the pressures and points because its divisor scales them; the two mA values
    // use a fixed divisor of their own.
    const UnidadeQPC80& unidade = ler_codigo(r, q::unidade, tabela_unidades(), chave_ficha::unidade);
    dados_.definir(chave_ficha::unidade, unidade.nome);
    dados_.definir(chave_ficha::ponto_decimal, unidade.formato);
    dados_.definir(chave_ficha::contato_pressostato,
                   ler_codigo(r, q::contato_pressostato, tabela_contatos(), "contato do pressostato"));
    dados_.definir(chave_ficha::pressao_low,
                   ler_valor(r, q::pressao_low, unidade.divisor, chave_ficha::pressao_low));
    dados_.definir(chave_ficha::pressao_high,
                   ler_valor(r, q::pressao_high, unidade.divisor, chave_ficha::pressao_high));
    dados_.definir(chave_ficha::ma4, ler_valor(r, q::ma4, q::divisor_ma, chave_ficha::ma4));
    dados_.definir(chave_ficha::ma20, ler_valor(r, q::ma20, q::divisor_ma, chave_ficha::ma20));
    // Both lists are decoded before either is stored, so a bad point in one leaves neither in
    // dados_.
    const QStringList padrao = ler_pontos(r, q::pontos_padrao, unidade.divisor, "pontos_padrao");
    const QStringList teste = ler_pontos(r, q::pontos_teste, unidade.divisor, "pontos_teste");
    dados_.definir_pontos("pontos_teste", teste);
    dados_.definir_pontos("pontos_padrao", padrao);
    dados_.escrever(despejo_);
}

} // namespace qpc
