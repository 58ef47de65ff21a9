/*
 * Holds the dialog implementation in force, reached through dialogos(), and the headless one used
 * until another is installed. The headless one prints boxes to standard error and returns at once
 * with an answer that declines, so a caller without a screen never waits.
 */
#include "core/dialogos.h"
#include "core/console.h"

#include <cstdio>

namespace qpc {

namespace {

class DialogosSemTela final : public Dialogos {
public:
    Resposta caixa(TipoCaixa tipo, QWidget*, const QString& titulo, const QString& texto) override
    {
        const QString linha = titulo.isEmpty() ? texto : titulo + ": " + texto;
        escrever_saida(stderr, linha + '\n');
        // Each question gets an answer its own buttons offer: "não" where there is no cancel.
        if (tipo == TipoCaixa::pergunta_sim_nao)
            return Resposta::nao;
        if (tipo == TipoCaixa::pergunta_sim_nao_cancelar)
            return Resposta::cancelar;
        return Resposta::ok;
    }
    std::optional<QString> salvar_arquivo(QWidget*, const QString&, const QList<FiltroArquivo>&) override
    {
        return std::nullopt;
    }
    std::optional<QString> abrir_arquivo(QWidget*, const QString&, const QList<FiltroArquivo>&) override
    {
        return std::nullopt;
    }
    std::optional<QString> escolher_pasta(QWidget*, const QString&) override { return std::nullopt; }
    int caixa_botoes(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                     const QStringList& botoes) override
    {
        caixa(tipo, dono, titulo, texto);
        // The last button is the one that changes nothing: with three buttons the answer is 2. An
        // empty list gives -1.
        return static_cast<int>(botoes.size()) - 1;
    }
    std::optional<QString> pedir_texto(QWidget* dono, const QString& titulo, const QString& texto,
                                       const QStringList&) override
    {
        // Called to print the text; the answer is dropped.
        caixa(TipoCaixa::pergunta_sim_nao, dono, titulo, texto);
        return std::nullopt;
    }
};

DialogosSemTela padrao;
Dialogos* atual = &padrao;

} // namespace

// Not overridden by the headless class, so there a password request prints nothing.
std::optional<QString> Dialogos::pedir_senha(QWidget*, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> Dialogos::pedir_texto(QWidget*, const QString&, const QString&, const QStringList&)
{
    return std::nullopt;
}

Dialogos& dialogos()
{
    return *atual;
}

void definir_dialogos(Dialogos* d)
{
    atual = d ? d : &padrao;
}

} // namespace qpc
