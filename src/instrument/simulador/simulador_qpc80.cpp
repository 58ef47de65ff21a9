/*
 * Turns the bytes of a line into the calibrator's answers: requests are picked out of a buffer
 * kept between calls, each valid one is counted, and the memory it asks for is encoded as a full
 * frame, then spoiled as the scenario's faults say. Fault counters are used up in the scenario
 * itself, so the same request may be answered differently next time. One mutex guards all this
 * state, and responder relies on its caller holding it.
 */
#include "instrument/simulador/simulador_qpc80.h"

#include "instrument/protocolo_qpc80.h"

#include <cstring>

namespace qpc {

namespace q = quadro_qpc80;

namespace {

// Pads short text with blanks and cuts long text, so the replacement has the field's exact width
// and the offsets after it do not move.
void escrever_texto(QByteArray& quadro, int inicio, int tamanho, const QString& texto)
{
    const QByteArray b = texto.toLatin1().leftJustified(tamanho, ' ', true);
    quadro.replace(inicio, tamanho, b);
}

void escrever_valor(QByteArray& quadro, int inicio, const ValorSimulado& valor, int divisor)
{
    if (!valor) {
        quadro.replace(inicio, 4, QByteArray(4, static_cast<char>(q::marca_off)));
        return;
    }
    // With a divisor of 10, 12.5 becomes 125.0 and goes out as 42 FA 00 00, most significant byte
    // first.
    const float f = static_cast<float>(*valor * divisor);
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i)
        quadro[inicio + i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
}

} // namespace

QByteArray codificar_memoria(const MemoriaSimulada& m, int indice)
{
    QByteArray r(q::tamanho_resposta, '\0');
    r[0] = static_cast<char>(q::stx);
    // MEM1 to MEM4 give C1 to C4, the same byte the request carries.
    r[1] = static_cast<char>(0xC1 + indice);
    escrever_texto(r, q::n_serie_ger, q::tamanho_n_serie, m.n_serie_ger);
    escrever_texto(r, q::certificado_gerador, q::tamanho_certificado, m.certificado_gerador);
    escrever_texto(r, q::validade_certificado, q::tamanho_data, m.validade_certificado);
    escrever_texto(r, q::tag_procedimento, q::tamanho_tag, m.tag_procedimento);
    r[q::tipo_inst_calibrado] = static_cast<char>(m.tipo_inst_calibrado);
    r[q::unidade] = static_cast<char>(m.unidade);
    r[q::contato_pressostato] = static_cast<char>(m.contato_pressostato);
    // An unlisted unit code still has to put something on the line.
    const auto u = tabela_unidades().find(m.unidade);
    const int divisor = u == tabela_unidades().end() ? 1 : u->second.divisor;
    escrever_valor(r, q::pressao_low, m.pressao_low, divisor);
    escrever_valor(r, q::pressao_high, m.pressao_high, divisor);
    escrever_valor(r, q::ma4, m.ma4, q::divisor_ma);
    escrever_valor(r, q::ma20, m.ma20, q::divisor_ma);
    // Standard and test values lie in two separate runs of 4-byte fields. Points the scenario
    // lacks are written as OFF, and points beyond n_pontos are not sent.
    for (int i = 0; i < q::n_pontos; ++i) {
        const bool tem = i < static_cast<int>(m.pontos.size());
        escrever_valor(r, q::pontos_padrao + 4 * i, tem ? m.pontos[i].first : std::nullopt, divisor);
        escrever_valor(r, q::pontos_teste + 4 * i, tem ? m.pontos[i].second : std::nullopt, divisor);
    }
    r[q::checksum - 1] = static_cast<char>(q::etx);
    // Computed last because it covers every byte before it, ETX included.
    r[q::checksum] = static_cast<char>(xor_bytes(r, q::checksum));
    return r;
}

SimuladorQPC80::SimuladorQPC80(CenarioSimulado cenario) : cenario_(std::move(cenario)) {}

std::vector<RespostaSimulada> SimuladorQPC80::receber(const QByteArray& bytes)
{
    const std::lock_guard<std::mutex> trava(mutex_);
    entrada_ += bytes;
    std::vector<RespostaSimulada> respostas;
    // A request split over several calls stays in the buffer until its last byte arrives.
    while (entrada_.size() >= q::tamanho_pedido) {
        const quint8 comando = static_cast<quint8>(entrada_[1]);
        const bool pedido = static_cast<quint8>(entrada_[0]) == q::stx && comando >= 0xC1 &&
                            comando <= 0xC4 && static_cast<quint8>(entrada_[2]) == q::etx &&
                            static_cast<quint8>(entrada_[3]) == xor_bytes(entrada_, 3);
        if (!pedido) {
            // Drops one byte, not four, so a request starting inside the rejected bytes is still
            // found: after one stray byte, the next pass begins at its STX.
            entrada_.remove(0, 1);
            continue;
        }
        entrada_.remove(0, q::tamanho_pedido);
        const int indice = comando - 0xC1;
        // Counted before the silence check, so requests that get no answer show in pedidos too.
        ++pedidos_[static_cast<size_t>(indice)];
        if (const auto& m = cenario_.memorias[static_cast<size_t>(indice)]; m && !m->falhas.silencio)
            respostas.push_back(responder(indice));
    }
    return respostas;
}

RespostaSimulada SimuladorQPC80::responder(int indice)
{
    MemoriaSimulada& m = *cenario_.memorias[static_cast<size_t>(indice)];
    FalhasSimuladas& f = m.falhas;
    QByteArray quadro = codificar_memoria(m, indice);
    // Cutting comes first, so the faults below act on the last byte of the shortened frame. A cut
    // to 50 bytes keeps 49 and ends in their checksum.
    if (f.resposta_curta && *f.resposta_curta < quadro.size()) {
        quadro.truncate(*f.resposta_curta);
        quadro[quadro.size() - 1] = static_cast<char>(xor_bytes(quadro, static_cast<int>(quadro.size()) - 1));
    }
    const int ultimo = static_cast<int>(quadro.size()) - 1;
    // Noise takes precedence: while it lasts, the wrong-checksum count is not used up.
    if (f.lixo > 0) {
        --f.lixo;
        for (auto& b : quadro) {
            // The seed starts from a fixed value, so the same sequence of requests gives the same
            // noise in each run.
            semente_ = semente_ * 1103515245u + 12345u;
            b = static_cast<char>(semente_ >> 16);
        }
        const quint8 certo = xor_bytes(quadro, ultimo);
        // Noise could end in a matching checksum by chance; changing one bit rules that out.
        if (static_cast<quint8>(quadro[ultimo]) == certo)
            quadro[ultimo] = static_cast<char>(certo ^ 0x01);
    } else if (f.checksum_errado > 0) {
        --f.checksum_errado;
        quadro[ultimo] = static_cast<char>(quadro[ultimo] ^ 0x01);
    }
    RespostaSimulada resposta{quadro, false};
    if (f.fechar_linha)
        resposta = {quadro.left(*f.fechar_linha), true};
    // Set after the line drop, whose assignment resets the pause to none.
    if (f.pausa && f.pausa->vezes > 0) {
        --f.pausa->vezes;
        resposta.pausa_apos = f.pausa->apos_byte;
        resposta.pausa_ms = f.pausa->ms;
    }
    return resposta;
}

int SimuladorQPC80::pedidos(const QString& memoria) const
{
    const std::lock_guard<std::mutex> trava(mutex_);
    const int i = memorias_qpc80().indexOf(memoria);
    return i < 0 ? 0 : pedidos_[static_cast<size_t>(i)];
}

bool SimuladorQPC80::ocupar()
{
    // Test and claim share one lock, so two links opening at the same moment cannot both succeed.
    const std::lock_guard<std::mutex> trava(mutex_);
    if (ocupado_)
        return false;
    ocupado_ = true;
    return true;
}

void SimuladorQPC80::liberar()
{
    const std::lock_guard<std::mutex> trava(mutex_);
    ocupado_ = false;
}

} // namespace qpc
