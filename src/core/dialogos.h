#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace qpc {

enum class TipoCaixa { erro, aviso, informacao, pergunta_sim_nao, pergunta_sim_nao_cancelar };
enum class Resposta { ok, sim, nao, cancelar };

struct FiltroArquivo {
    QString descricao; // "Arquivo QPC80"
    QString padrao;    // "*.qpcx"
};

// Every message box and file or folder chooser of the program goes through
// here, so tests can answer them from a script and no test blocks on a modal.
class Dialogos {
public:
    virtual ~Dialogos() = default;

    virtual Resposta caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto) = 0;
    virtual std::optional<QString> salvar_arquivo(QWidget* dono, const QString& titulo,
                                                  const QList<FiltroArquivo>& filtros) = 0;
    virtual std::optional<QString> abrir_arquivo(QWidget* dono, const QString& titulo,
                                                 const QList<FiltroArquivo>& filtros) = 0;
    virtual std::optional<QString> escolher_pasta(QWidget* dono, const QString& titulo) = 0;
    // A box with the caller's own buttons, left to right; the answer is the
    // index of the one chosen. Escape and the close box choose the last, so
    // the last button is the one that changes nothing ("Cancelar").
    virtual int caixa_botoes(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                             const QStringList& botoes) = 0;
    // A box that asks for one line of text (a revision's reason), with the
    // caller's two buttons: the first confirms and stays off while the line
    // is blank, the second (also Escape and the close box) cancels. The line
    // without the blanks around it, or none when cancelled; headless, always
    // none.
    virtual std::optional<QString> pedir_texto(QWidget* dono, const QString& titulo, const QString& texto,
                                               const QStringList& botoes);
    // A box that asks for a password, its characters hidden: the password
    // as typed, or none when cancelled; headless, always none.
    virtual std::optional<QString> pedir_senha(QWidget* dono, const QString& titulo, const QString& texto);

    void erro(QWidget* dono, const QString& titulo, const QString& texto)
    {
        caixa(TipoCaixa::erro, dono, titulo, texto);
    }
    void aviso(QWidget* dono, const QString& titulo, const QString& texto)
    {
        caixa(TipoCaixa::aviso, dono, titulo, texto);
    }
    void informacao(QWidget* dono, const QString& titulo, const QString& texto)
    {
        caixa(TipoCaixa::informacao, dono, titulo, texto);
    }
    bool pergunta_sim_nao(QWidget* dono, const QString& titulo, const QString& texto)
    {
        return caixa(TipoCaixa::pergunta_sim_nao, dono, titulo, texto) == Resposta::sim;
    }
    Resposta pergunta_sim_nao_cancelar(QWidget* dono, const QString& titulo, const QString& texto)
    {
        return caixa(TipoCaixa::pergunta_sim_nao_cancelar, dono, titulo, texto);
    }
};

// The installed implementation. Until one is installed, boxes go to standard
// error and every question and chooser is answered as cancelled, which is the
// safe answer for headless tools.
Dialogos& dialogos();
// Installs `d` (not owned; nullptr restores the headless default).
void definir_dialogos(Dialogos* d);

} // namespace qpc
