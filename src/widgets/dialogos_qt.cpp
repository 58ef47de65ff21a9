#include "widgets/dialogos_qt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qpc {

namespace {

std::optional<QString> escolha(QFileDialog& dialogo)
{
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

QFileDialog& preparar(QFileDialog& dialogo, const QList<FiltroArquivo>& filtros)
{
    dialogo.setNameFilter(DialogosQt::texto_filtros(filtros));
    return dialogo;
}

} // namespace

QString DialogosQt::texto_filtros(const QList<FiltroArquivo>& filtros)
{
    QStringList partes;
    for (const FiltroArquivo& f : filtros)
        partes << QStringLiteral("%1 (%2)").arg(f.descricao, f.padrao);
    return partes.join(QStringLiteral(";;"));
}

Resposta DialogosQt::caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                           const TextosBotoes& botoes)
{
    const auto ou = [](const QString& proprio, const char* padrao) {
        return proprio.isEmpty() ? QString::fromUtf8(padrao) : proprio;
    };
    QMessageBox caixa(dono);
    caixa.setWindowTitle(titulo);
    caixa.setText(texto);
    QPushButton* sim = nullptr;
    QPushButton* nao = nullptr;
    QPushButton* cancelar = nullptr;
    switch (tipo) {
    case TipoCaixa::erro:
        caixa.setIcon(QMessageBox::Critical);
        break;
    case TipoCaixa::aviso:
        caixa.setIcon(QMessageBox::Warning);
        break;
    case TipoCaixa::informacao:
        caixa.setIcon(QMessageBox::Information);
        break;
    case TipoCaixa::pergunta_sim_nao:
    case TipoCaixa::pergunta_sim_nao_cancelar:
        caixa.setIcon(QMessageBox::Question);
        sim = caixa.addButton(ou(botoes.sim, "Sim"), QMessageBox::YesRole);
        nao = caixa.addButton(ou(botoes.nao, "Não"), QMessageBox::NoRole);
        if (tipo == TipoCaixa::pergunta_sim_nao_cancelar)
            cancelar = caixa.addButton(ou(botoes.cancelar, "Cancelar"), QMessageBox::RejectRole);
        caixa.setDefaultButton(sim);
        // Escape or the close box is the safe answer.
        caixa.setEscapeButton(cancelar ? cancelar : nao);
        break;
    }
    if (!sim)
        caixa.setDefaultButton(caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    caixa.exec();
    const auto* clicado = caixa.clickedButton();
    if (sim && clicado == sim)
        return Resposta::sim;
    if (nao && clicado == nao)
        return Resposta::nao;
    if (cancelar)
        return Resposta::cancelar;
    return sim ? Resposta::nao : Resposta::ok;
}

std::optional<QString> DialogosQt::salvar_arquivo(QWidget* dono, const QString& titulo,
                                                  const QList<FiltroArquivo>& filtros)
{
    QFileDialog dialogo(dono, titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the first type's.
    if (!filtros.isEmpty() && filtros.first().padrao.startsWith(QLatin1String("*.")))
        dialogo.setDefaultSuffix(filtros.first().padrao.mid(2));
    return escolha(preparar(dialogo, filtros));
}

std::optional<QString> DialogosQt::abrir_arquivo(QWidget* dono, const QString& titulo,
                                                 const QList<FiltroArquivo>& filtros)
{
    QFileDialog dialogo(dono, titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    return escolha(preparar(dialogo, filtros));
}

std::optional<QString> DialogosQt::escolher_pasta(QWidget* dono, const QString& titulo)
{
    QFileDialog dialogo(dono, titulo);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    return escolha(dialogo);
}

} // namespace qpc
