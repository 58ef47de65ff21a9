/*
 * Plays a serial port in memory: a write hands the bytes to the shared simulator and queues its
 * answers, and reads take them off the front of that queue, sleeping where a real line would keep
 * the caller waiting. Opening claims the simulator and closing gives it back, so two links on one
 * simulator cannot be open together. Writing, reading and discarding throw unless the port was
 * opened first.
 */
#include "instrument/simulador/link_serial_simulado.h"

#include "instrument/simulador/simulador_qpc80.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace qpc {

namespace {

const QString nome_porta = QStringLiteral("QPC80-SIMULADO");

[[noreturn]] void falhar(const QString& descricao)
{
    throw std::runtime_error(descricao.toStdString());
}

} // namespace

LinkSerialSimulado::LinkSerialSimulado(std::shared_ptr<SimuladorQPC80> simulador, bool ritmo,
                                       int tempo_limite_ms)
    : simulador_(std::move(simulador)), ritmo_(ritmo), tempo_limite_ms_(tempo_limite_ms)
{
}

LinkSerialSimulado::~LinkSerialSimulado()
{
    fechar();
}

PortaListada LinkSerialSimulado::porta_listada()
{
    const QString numero_serie = PREFIXO_CALIBRADOR + "000001";
    return {nome_porta, identificacao_hw(true, 0x0000, 0x6001, numero_serie), numero_serie};
}

void LinkSerialSimulado::exigir_aberto() const
{
    if (!aberto_)
        falhar("Porta serial não aberta");
}

void LinkSerialSimulado::abrir(const QString& nome)
{
    // Gives back a claim this link already holds, or reopening would fail as in use.
    fechar();
    if (nome != nome_porta)
        falhar(QString("Não foi possível abrir a porta %1: porta inexistente").arg(nome));
    if (!simulador_->ocupar())
        falhar(QString("Não foi possível abrir a porta %1: porta em uso").arg(nome));
    aberto_ = true;
    linha_caiu_ = false;
    pendente_.clear();
}

void LinkSerialSimulado::escrever(const QByteArray& bytes)
{
    exigir_aberto();
    if (linha_caiu_)
        falhar(descricao_conexao_perdida(nome_porta));
    for (const RespostaSimulada& r : simulador_->receber(bytes)) {
        // One pause is tracked at a time, counted from the front of the queue: with 10 bytes
        // pending, a pause after 5 lands at 15.
        if (r.pausa_apos >= 0 && pausa_em_ < 0) {
            pausa_em_ = static_cast<int>(pendente_.size()) + r.pausa_apos;
            pausa_ms_ = r.pausa_ms;
        }
        pendente_ += r.bytes;
        if (r.fechar_linha) {
            linha_caiu_ = true;
            break;
        }
    }
}

QByteArray LinkSerialSimulado::ler(int maximo)
{
    exigir_aberto();
    int quantos = maximo;
    bool pausou = false;
    if (pausa_em_ >= 0 && pausa_em_ < maximo) {
        // A pause longer than the timeout ends this read with what came before it.
        pausou = pausa_ms_ >= tempo_limite_ms_;
        // A pause shorter than the timeout only delays the read, which then goes on to its full
        // count.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(pausa_ms_, tempo_limite_ms_)));
        if (pausou)
            quantos = pausa_em_;
        pausa_em_ = -1;
    }
    const QByteArray r = pendente_.left(quantos);
    pendente_.remove(0, r.size());
    if (ritmo_)
        std::this_thread::sleep_for(TEMPO_BYTE * r.size());
    // The timeout was already spent in the pause, so this short read must not wait a second time.
    if (pausou)
        return r;
    if (r.size() < maximo) {
        if (linha_caiu_)
            falhar(descricao_conexao_perdida(nome_porta));
        // The rest would never come: a real line waits out its timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(tempo_limite_ms_));
    }
    return r;
}

void LinkSerialSimulado::descartar_entrada(int)
{
    exigir_aberto();
    // Nothing more arrives once the pending bytes are gone: no wait needed.
    pendente_.clear();
    pausa_em_ = -1;
}

void LinkSerialSimulado::fechar()
{
    // Only the link that holds the claim may release it: one whose opening failed must not free a
    // port in use elsewhere.
    if (aberto_) {
        aberto_ = false;
        simulador_->liberar();
    }
}

} // namespace qpc
