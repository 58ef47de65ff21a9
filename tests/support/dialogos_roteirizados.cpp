/*
 * Stands in for the program's dialogs during a test. Each request is recorded first, then answered
 * from the front of the queue for its kind, or with a default when that queue is empty. File and
 * folder choosers share one queue of paths, so a test must queue them in the order the program
 * will ask.
 */
#include "support/dialogos_roteirizados.h"

namespace qpc::teste {

DialogosRoteirizados::DialogosRoteirizados()
{
    definir_dialogos(this);
}

DialogosRoteirizados::~DialogosRoteirizados()
{
    // Puts null back, not an earlier instance, so the lifetimes of two of these objects must not
    // overlap.
    definir_dialogos(nullptr);
}

Resposta DialogosRoteirizados::caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo,
                                     const QString& texto)
{
    caixas.push_back({tipo, dono, titulo, texto, {}});
    // Runs after recording and before the queue is read, so the callback can still queue the
    // answer for this very box.
    if (ao_mostrar)
        ao_mostrar(caixas.back());
    // The scripted answer is returned as it is, without checking that this type of box offers it.
    if (!respostas.empty()) {
        const Resposta r = respostas.front();
        respostas.pop_front();
        return r;
    }
    switch (tipo) {
    case TipoCaixa::pergunta_sim_nao:
        return Resposta::nao;
    case TipoCaixa::pergunta_sim_nao_cancelar:
        return Resposta::cancelar;
    default:
        return Resposta::ok;
    }
}

int DialogosRoteirizados::caixa_botoes(TipoCaixa tipo, QWidget* dono, const QString& titulo,
                                       const QString& texto, const QStringList& botoes)
{
    caixas.push_back({tipo, dono, titulo, texto, botoes});
    if (ao_mostrar)
        ao_mostrar(caixas.back());
    // The last button is the default: with three buttons the answer is 2.
    if (botoes_apertados.empty())
        return static_cast<int>(botoes.size()) - 1;
    const QString botao = botoes_apertados.front();
    botoes_apertados.pop_front();
    // A button the box does not have is a fault of the test: answered as
    // the last one, and seen in `caixas`.
    const qsizetype i = botoes.indexOf(botao);
    return static_cast<int>(i < 0 ? botoes.size() - 1 : i);
}

std::optional<QString> DialogosRoteirizados::pedir_texto(QWidget* dono, const QString& titulo,
                                                         const QString& texto, const QStringList& botoes)
{
    textos_pedidos.push_back({dono, titulo, texto, botoes});
    if (textos_digitados.empty())
        return std::nullopt;
    // Copied out before pop_front destroys the entry. A queued nullopt cancels this box and is
    // used up, whereas a queued empty string is a confirmed blank line.
    const bool digitado = textos_digitados.front().has_value();
    const QString linha = textos_digitados.front().value_or(QString());
    textos_digitados.pop_front();
    if (!digitado)
        return std::nullopt;
    return linha;
}

std::optional<QString> DialogosRoteirizados::pedir_senha(QWidget* dono, const QString& titulo,
                                                         const QString& texto)
{
    return pedir_texto(dono, titulo, texto, {});
}

std::optional<QString> DialogosRoteirizados::proximo_caminho()
{
    // Running out of paths and a queued nullopt both mean cancelled, but only the second consumes
    // an entry.
    if (caminhos.empty())
        return std::nullopt;
    const bool escolhido = caminhos.front().has_value();
    const QString caminho = caminhos.front().value_or(QString());
    caminhos.pop_front();
    if (!escolhido)
        return std::nullopt;
    return caminho;
}

std::optional<QString> DialogosRoteirizados::salvar_arquivo(QWidget* dono, const QString& titulo,
                                                            const QList<FiltroArquivo>& filtros)
{
    escolhas.push_back({EscolhaMostrada::salvar, dono, titulo, filtros});
    return proximo_caminho();
}

std::optional<QString> DialogosRoteirizados::abrir_arquivo(QWidget* dono, const QString& titulo,
                                                           const QList<FiltroArquivo>& filtros)
{
    escolhas.push_back({EscolhaMostrada::abrir, dono, titulo, filtros});
    return proximo_caminho();
}

std::optional<QString> DialogosRoteirizados::escolher_pasta(QWidget* dono, const QString& titulo)
{
    escolhas.push_back({EscolhaMostrada::pasta, dono, titulo, {}});
    return proximo_caminho();
}

} // namespace qpc::teste
