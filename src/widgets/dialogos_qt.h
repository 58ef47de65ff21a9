#pragma once

#include "core/dialogos.h"

namespace qpc {

// The program's message boxes and file choosers, with Portuguese buttons.
class DialogosQt final : public Dialogos {
public:
    Resposta caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto) override;
    std::optional<QString> salvar_arquivo(QWidget* dono, const QString& titulo,
                                          const QList<FiltroArquivo>& filtros) override;
    std::optional<QString> abrir_arquivo(QWidget* dono, const QString& titulo,
                                         const QList<FiltroArquivo>& filtros) override;
    std::optional<QString> escolher_pasta(QWidget* dono, const QString& titulo) override;
    int caixa_botoes(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                     const QStringList& botoes) override;
    std::optional<QString> pedir_senha(QWidget* dono, const QString& titulo, const QString& texto) override;
    std::optional<QString> pedir_texto(QWidget* dono, const QString& titulo, const QString& texto,
                                       const QStringList& botoes) override;

    // The title of a box given none.
    static const QString titulo_programa;

    // "Arquivo QPC80 (*.qpcx);;..." as the file dialog reads its filters.
    static QString texto_filtros(const QList<FiltroArquivo>& filtros);
};

} // namespace qpc
