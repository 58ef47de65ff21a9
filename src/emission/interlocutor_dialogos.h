#pragma once

#include "emission/servico_emissao.h"

#include <functional>

class QWidget;

namespace qpc {

// The window's side of an emission: every question and failure in a box of
// the dialog seam, owned by `dono`; `ao_gravar` tells that the PDF is there.
class InterlocutorDialogos : public InterlocutorEmissao {
public:
    InterlocutorDialogos(QWidget* dono, std::function<void(const QString& caminho)> ao_gravar);

    bool seguir_com_avisos(const QStringList& avisos) override;
    std::optional<QString> emitir_como_revisao(const CertificadoEmitido& primeira) override;
    bool emitir_sem_registro(const QString& motivo) override;
    std::optional<QString> destino(const ConfiguracoesCertificado& configuracoes) override;
    std::optional<QString> outro_destino(const QString& caminho, const QString& motivo) override;
    void falha(EtapaEmissao etapa, const QString& texto) override;
    void gravado(const QString& caminho) override;

private:
    std::optional<QString> escolher_arquivo() const;

    QWidget* dono_;
    std::function<void(const QString&)> ao_gravar_;
};

} // namespace qpc
