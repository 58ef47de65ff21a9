#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace qpc {

enum class TipoCaixa { erro, aviso, informacao, pergunta_sim_nao, pergunta_sim_nao_cancelar };
enum class Resposta { ok, sim, nao, cancelar };

// A question's own button texts, in place of "Sim", "Não" and "Cancelar";
// an empty text keeps the standard one.
struct TextosBotoes {
    QString sim;
    QString nao;
    QString cancelar;
};

struct FiltroArquivo {
    QString descricao; // "Arquivo QPC80"
    QString padrao;    // "*.qpcx"
};

// Every message box and file or folder chooser of the program goes through
// here, so tests can answer them from a script and no test blocks on a modal.
class Dialogos {
public:
    virtual ~Dialogos() = default;

    virtual Resposta caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                           const TextosBotoes& botoes) = 0;
    virtual std::optional<QString> salvar_arquivo(QWidget* dono, const QString& titulo,
                                                  const QList<FiltroArquivo>& filtros) = 0;
    virtual std::optional<QString> abrir_arquivo(QWidget* dono, const QString& titulo,
                                                 const QList<FiltroArquivo>& filtros) = 0;
    virtual std::optional<QString> escolher_pasta(QWidget* dono, const QString& titulo) = 0;

    void erro(QWidget* dono, const QString& titulo, const QString& texto)
    {
        caixa(TipoCaixa::erro, dono, titulo, texto, {});
    }
    void aviso(QWidget* dono, const QString& titulo, const QString& texto)
    {
        caixa(TipoCaixa::aviso, dono, titulo, texto, {});
    }
    void informacao(QWidget* dono, const QString& titulo, const QString& texto)
    {
        caixa(TipoCaixa::informacao, dono, titulo, texto, {});
    }
    bool pergunta_sim_nao(QWidget* dono, const QString& titulo, const QString& texto,
                          const TextosBotoes& botoes = {})
    {
        return caixa(TipoCaixa::pergunta_sim_nao, dono, titulo, texto, botoes) == Resposta::sim;
    }
    Resposta pergunta_sim_nao_cancelar(QWidget* dono, const QString& titulo, const QString& texto,
                                       const TextosBotoes& botoes = {})
    {
        return caixa(TipoCaixa::pergunta_sim_nao_cancelar, dono, titulo, texto, botoes);
    }
};

// The installed implementation. Until one is installed, boxes go to standard
// error and every question and chooser is answered as cancelled, which is the
// safe answer for headless tools.
Dialogos& dialogos();
// Installs `d` (not owned; nullptr restores the headless default).
void definir_dialogos(Dialogos* d);

} // namespace qpc
