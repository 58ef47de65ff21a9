#pragma once

#include "core/dialogos.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace qpc::teste {

struct CaixaMostrada {
    TipoCaixa tipo;
    QWidget* dono;
    QString titulo;
    QString texto;
    QStringList botoes; // a box with its own buttons; empty otherwise
};

// A box that asked for a line of text.
struct TextoPedido {
    QWidget* dono;
    QString titulo;
    QString texto;
    QStringList botoes;
};

struct EscolhaMostrada {
    enum Tipo { salvar, abrir, pasta } tipo;
    QWidget* dono;
    QString titulo;
    QList<FiltroArquivo> filtros;
};

// Records every box and chooser and answers from queues. Installed for the
// life of the object. A box or chooser with no scripted answer is answered
// as the safe default (ok / no / cancel / cancelled) and still recorded, so a
// test sees it in `caixas` and fails on its own assertions.
class DialogosRoteirizados final : public Dialogos {
public:
    DialogosRoteirizados();
    ~DialogosRoteirizados() override;

    void responder(Resposta r) { respostas.push_back(r); }
    void escolher(std::optional<QString> caminho) { caminhos.push_back(std::move(caminho)); }
    // The button (by its text) for the next box with buttons of its own.
    void apertar(const QString& botao) { botoes_apertados.push_back(botao); }
    // What the user types into the next box that asks for a line of text;
    // none cancels it.
    void digitar(std::optional<QString> texto) { textos_digitados.push_back(std::move(texto)); }

    Resposta caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto) override;
    std::optional<QString> salvar_arquivo(QWidget* dono, const QString& titulo,
                                          const QList<FiltroArquivo>& filtros) override;
    std::optional<QString> abrir_arquivo(QWidget* dono, const QString& titulo,
                                         const QList<FiltroArquivo>& filtros) override;
    std::optional<QString> escolher_pasta(QWidget* dono, const QString& titulo) override;
    int caixa_botoes(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                     const QStringList& botoes) override;
    // A blank answer is confirmed as the real box would not let it be:
    // the caller's own guard is what a test then sees.
    std::optional<QString> pedir_texto(QWidget* dono, const QString& titulo, const QString& texto,
                                       const QStringList& botoes) override;
    // Recorded and answered as pedir_texto, with no buttons.
    std::optional<QString> pedir_senha(QWidget* dono, const QString& titulo, const QString& texto) override;

    std::vector<CaixaMostrada> caixas;
    std::vector<EscolhaMostrada> escolhas;
    std::deque<Resposta> respostas;
    std::deque<std::optional<QString>> caminhos;
    std::deque<QString> botoes_apertados;
    std::vector<TextoPedido> textos_pedidos;
    std::deque<std::optional<QString>> textos_digitados;
    // Called as each box comes up, to look at the screen at that moment.
    std::function<void(const CaixaMostrada&)> ao_mostrar;

private:
    std::optional<QString> proximo_caminho();
};

} // namespace qpc::teste
