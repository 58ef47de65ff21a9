/*
 * Shows the program's modal boxes and file choosers with Qt widgets and turns each outcome into a
 * plain value. Every call builds its dialog on the stack, runs it to the end and reads the answer
 * before the dialog is destroyed. The file choosers share preparar, which sets the filters, and
 * escolha, which runs the dialog; nullopt stands for a cancelled request. Message boxes instead
 * map closing without an answer to the most cautious button they have.
 */
#include "widgets/dialogos_qt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qpc {

namespace {

// Blocks until the dialog closes. The selection is checked as well as the result, because
// constFirst needs a list that is not empty.
std::optional<QString> escolha(QFileDialog& dialogo)
{
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

// Returns the dialog it was given, so the call can be nested in the one to escolha.
QFileDialog& preparar(QFileDialog& dialogo, const QList<FiltroArquivo>& filtros)
{
    dialogo.setNameFilter(DialogosQt::texto_filtros(filtros));
    return dialogo;
}

// A box without a title of its own is titled by the program, not by the
// executable's name the system would show.
QString titulo_caixa(const QString& titulo)
{
    return titulo.isEmpty() ? DialogosQt::titulo_programa : titulo;
}

QMessageBox::Icon icone(TipoCaixa tipo)
{
    switch (tipo) {
    case TipoCaixa::erro:
        return QMessageBox::Critical;
    case TipoCaixa::aviso:
        return QMessageBox::Warning;
    case TipoCaixa::informacao:
        return QMessageBox::Information;
    // Both kinds of question end here.
    default:
        return QMessageBox::Question;
    }
}

} // namespace

const QString DialogosQt::titulo_programa = QStringLiteral("QPC-80 Certificados");

QString DialogosQt::texto_filtros(const QList<FiltroArquivo>& filtros)
{
    QStringList partes;
    // Two filters, A with *.a and B with *.b, give "A (*.a);;B (*.b)". Both values go into one arg
    // call, so a "%2" inside a description is not taken for a placeholder.
    for (const FiltroArquivo& f : filtros)
        partes << QStringLiteral("%1 (%2)").arg(f.descricao, f.padrao);
    return partes.join(QStringLiteral(";;"));
}

int DialogosQt::caixa_botoes(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                             const QStringList& botoes)
{
    QMessageBox caixa(dono);
    caixa.setWindowTitle(titulo_caixa(titulo));
    caixa.setText(texto);
    caixa.setIcon(icone(tipo));
    QList<QPushButton*> criados;
    // Of three captions, the first two get AcceptRole and the last RejectRole. The platform may
    // arrange buttons on screen by role, but criados keeps the caller's order, which the returned
    // index relies on.
    for (qsizetype i = 0; i < botoes.size(); ++i)
        criados << caixa.addButton(botoes[i], i + 1 == botoes.size() ? QMessageBox::RejectRole
                                                                     : QMessageBox::AcceptRole);
    // Without captions no box is shown: last() below needs an element, and -1 cannot be mistaken
    // for an index.
    if (criados.isEmpty())
        return -1;
    // Enter, like Escape, takes the answer that changes nothing.
    caixa.setDefaultButton(criados.last());
    caixa.setEscapeButton(criados.last());
    caixa.exec();
    // indexOf gives -1 when the clicked button is none of these; the answer is then the last one,
    // as for Escape.
    const qsizetype escolhido = criados.indexOf(qobject_cast<QPushButton*>(caixa.clickedButton()));
    return static_cast<int>(escolhido < 0 ? criados.size() - 1 : escolhido);
}

std::optional<QString> DialogosQt::pedir_texto(QWidget* dono, const QString& titulo, const QString& texto,
                                               const QStringList& botoes)
{
    QDialog dialogo(dono);
    dialogo.setWindowTitle(titulo_caixa(titulo));
    auto* coluna = new QVBoxLayout(&dialogo);
    auto* rotulo = new QLabel(texto, &dialogo);
    rotulo->setWordWrap(true);
    coluna->addWidget(rotulo);
    auto* linha = new QLineEdit(&dialogo);
    linha->setObjectName(QStringLiteral("texto_pedido"));
    linha->setMinimumWidth(420);
    coluna->addWidget(linha);
    auto* caixa = new QDialogButtonBox(&dialogo);
    // A caption the caller leaves out falls back to the default, so the list may hold none, one or
    // both.
    QPushButton* confirmar =
        caixa->addButton(botoes.value(0, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    caixa->addButton(botoes.value(1, QStringLiteral("Cancelar")), QDialogButtonBox::RejectRole);
    coluna->addWidget(caixa);
    // Required: a blank line cannot be confirmed.
    confirmar->setEnabled(false);
    QObject::connect(linha, &QLineEdit::textChanged, confirmar,
                     [confirmar](const QString& t) { confirmar->setEnabled(!t.trimmed().isEmpty()); });
    QObject::connect(caixa, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(caixa, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    // The text is tested again after the dialog closes, so a caller never receives a blank one.
    // Spaces around it are dropped: "  ab " comes back as "ab".
    if (dialogo.exec() != QDialog::Accepted || linha->text().trimmed().isEmpty())
        return std::nullopt;
    return linha->text().trimmed();
}

std::optional<QString> DialogosQt::pedir_senha(QWidget* dono, const QString& titulo, const QString& texto)
{
    // Tells a cancelled box from a password accepted empty, which the returned text alone cannot
    // do. The password is given back untrimmed, since spaces may belong to it.
    bool aceito = false;
    const QString senha =
        QInputDialog::getText(dono, titulo_caixa(titulo), texto, QLineEdit::Password, QString(), &aceito);
    if (!aceito)
        return std::nullopt;
    return senha;
}

Resposta DialogosQt::caixa(TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto)
{
    QMessageBox caixa(dono);
    caixa.setWindowTitle(titulo_caixa(titulo));
    caixa.setText(texto);
    // These stay null for buttons the box does not have, and the code after the switch reads the
    // kind of box from them.
    QPushButton* sim = nullptr;
    QPushButton* nao = nullptr;
    QPushButton* cancelar = nullptr;
    caixa.setIcon(icone(tipo));
    switch (tipo) {
    case TipoCaixa::erro:
    case TipoCaixa::aviso:
    case TipoCaixa::informacao:
        break;
    case TipoCaixa::pergunta_sim_nao:
    case TipoCaixa::pergunta_sim_nao_cancelar:
        sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        nao = caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        if (tipo == TipoCaixa::pergunta_sim_nao_cancelar)
            cancelar = caixa.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caixa.setDefaultButton(sim);
        // Escape or the close box is the safe answer.
        caixa.setEscapeButton(cancelar ? cancelar : nao);
        break;
    }
    // No "Sim" button means the box only informs, so it gets a single OK.
    if (!sim)
        caixa.setDefaultButton(caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    caixa.exec();
    const auto* clicado = caixa.clickedButton();
    // The null tests matter here: clickedButton can be null, and would then equal a button that
    // was not created.
    if (sim && clicado == sim)
        return Resposta::sim;
    if (nao && clicado == nao)
        return Resposta::nao;
    // Neither yes nor no was clicked: a box with three buttons answers cancel, one with two
    // answers no, and one with only OK answers ok.
    if (cancelar)
        return Resposta::cancelar;
    return sim ? Resposta::nao : Resposta::ok;
}

std::optional<QString> DialogosQt::salvar_arquivo(QWidget* dono, const QString& titulo,
                                                  const QList<FiltroArquivo>& filtros)
{
    QFileDialog dialogo(dono, titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet. For a first pattern "*.qpcx" the suffix set
    // below is "qpcx", without the dot.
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
    // Qt honours this option only in Directory mode, so the two settings go together.
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    return escolha(dialogo);
}

} // namespace qpc
