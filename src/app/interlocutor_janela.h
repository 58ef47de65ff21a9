#pragma once

#include "emission/interlocutor_dialogos.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace qpc {

// The main window's side of an emission: the dialogs' boxes, and work
// changed since its file was saved said in the checks' list, with
// "Salvar e emitir" beside "Emitir assim mesmo".
class InterlocutorJanela : public InterlocutorDialogos {
public:
    // `alteracoes_nao_salvas`: the work on screen is no longer what its file
    // holds. `ja_aceitos`: warnings the user already chose to emit with.
    InterlocutorJanela(QWidget* dono, std::function<void(const QString& caminho)> ao_gravar,
                       bool alteracoes_nao_salvas, QStringList ja_aceitos = {});

    QStringList avisos_proprios() override;
    bool seguir_com_avisos(const QStringList& avisos) override;

    // The user chose "Salvar e emitir": the emission stopped at the checks,
    // for the caller to save and then emit again.
    bool salvar_pedido() const { return salvar_pedido_; }
    // The list shown with the checks, the window's own line left out.
    const QStringList& avisos_mostrados() const { return avisos_mostrados_; }

    static const QString aviso_alteracoes;

private:
    bool alteracoes_nao_salvas_;
    QStringList ja_aceitos_;
    QStringList avisos_mostrados_;
    bool salvar_pedido_ = false;
    QWidget* dono_;
};

} // namespace qpc
