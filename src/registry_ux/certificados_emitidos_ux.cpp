/*
 * Builds and runs the window that lists the emitted certificates, searches them and acts on the
 * chosen row. The constructor settles pending emissions, builds the widgets and fills the list, in
 * that order, since listing needs the model that ux_lista() creates. The register hands out row
 * ids, from listar() or procurar(), and the model turns ids into rows through a reader callback.
 * The three row actions go through escolhido(), which yields the selected certificate or has
 * already told the user why there is none. Database failures end in a box over the window, except
 * while settling pending emissions, where they are dropped.
 */
#include "registry_ux/certificados_emitidos_ux.h"

#include "core/dialogos.h"
#include "registry/falha_banco.h"
#include "registry_ux/modelo_certificados.h"
#include "registry_ux/moldura_registro_ux.h"
#include "widgets/abrir_arquivo.h"
#include "widgets/glifos.h"
#include "widgets/util_ux.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace qpc {

namespace {

// Title of the window and also of the box that says a search found nothing.
const QString TITULO = QStringLiteral("Certificados emitidos");
constexpr int linhas_visiveis = 12;

// The exception's bytes are read as UTF-8, so accented letters in a message survive the
// conversion.
QString texto_erro(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// This object is a Qt child of the window it fills, so the two are destroyed together and a caller
// must not keep the pointer after the window closes. The callbacks are moved in; `pasta` only
// serves to construct the register access.
CertificadosEmitidos_ux::CertificadosEmitidos_ux(QWidget* janela, AbrirCalibracao abrir_calibracao,
                                                 AbrirUrl abrir_url, const QString& pasta)
    : QObject(janela), janela_(janela), abrir_calibracao_(std::move(abrir_calibracao)),
      abrir_url_(std::move(abrir_url)), banco_(pasta)
{
    // Closing the window deletes it, and with it this object, the list and the model.
    janela_->setAttribute(Qt::WA_DeleteOnClose);
    preparar_dialogo(janela_);
    ux();
    // What emissions that are gone left reserved shows settled; a register
    // that cannot be written now is reported by the listing, if at all.
    try {
        banco_.acertar_pendentes();
    } catch (const FalhaBanco&) {
    }
    // Needs the model made in ux(), and comes after the settling above so that the first listing
    // already shows its result.
    listar();
    centrar_sobre(janela_, janela_->parentWidget());
    janela_->show();
}

void CertificadosEmitidos_ux::ux()
{
    const MolduraRegistro moldura = montar_moldura(janela_, TITULO, QStringLiteral("CERTIFICADOS EMITIDOS"));
    QVBoxLayout* raiz = moldura.raiz;
    QVBoxLayout* area = moldura.area;

    auto* busca = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("N° Certificado, cliente ou N° de série:"), janela_);
    rotulo->setContentsMargins(5, 0, 5, 0);
    busca->addWidget(rotulo);
    ent_procurar = new QLineEdit(janela_);
    ent_procurar->setTextMargins(5, 0, 5, 0);
    ent_procurar->setMinimumWidth(largura_caracteres(ent_procurar, 40));
    busca->addWidget(ent_procurar, 1);
    btn_procurar = botao_registro(glifo(0xE11A) + QStringLiteral(" Procurar"), QStringLiteral("primary"),
                                  false, janela_);
    busca->addWidget(btn_procurar);
    area->addSpacing(10);
    area->addLayout(busca);
    // Return in the search field and the button run the same search.
    connect(ent_procurar, &QLineEdit::returnPressed, this, &CertificadosEmitidos_ux::procurar);
    connect(btn_procurar, &QPushButton::clicked, this, &CertificadosEmitidos_ux::procurar);

    ux_lista(area);

    auto* acoes = new QHBoxLayout;
    acoes->setSpacing(6);
    btn_abrir_pdf = botao_registro(glifo(0xE1C1) + QStringLiteral(" Abrir PDF"), QStringLiteral("primary"),
                                   false, janela_);
    btn_abrir_calibracao = botao_registro(glifo(0xE1C1) + QStringLiteral(" Abrir calibração"),
                                          QStringLiteral("primary"), false, janela_);
    btn_integridade = botao_registro(glifo(0xE10B) + QStringLiteral(" Verificar integridade"),
                                     QStringLiteral("success"), true, janela_);
    for (QPushButton* b : {btn_abrir_pdf, btn_abrir_calibracao, btn_integridade})
        acoes->addWidget(b);
    acoes->addStretch(1);
    area->addLayout(acoes);
    connect(btn_abrir_pdf, &QPushButton::clicked, this, &CertificadosEmitidos_ux::abrir_pdf);
    connect(btn_abrir_calibracao, &QPushButton::clicked, this, &CertificadosEmitidos_ux::abrir_calibracao);
    connect(btn_integridade, &QPushButton::clicked, this, &CertificadosEmitidos_ux::verificar_integridade);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), janela_);
    // Works whichever widget of this window has the focus, the search field included.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, janela_, &QWidget::close);

    auto* separador = new QFrame(janela_);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    area->addSpacing(10);
    raiz->addWidget(separador);
    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(50, 15, 50, 15);
    btn_fechar =
        botao_registro(glifo(0xE10A) + QStringLiteral(" Fechar"), QStringLiteral("danger"), true, janela_);
    rodape->addStretch(1);
    rodape->addWidget(btn_fechar);
    rodape->addStretch(1);
    raiz->addLayout(rodape);
    connect(btn_fechar, &QPushButton::clicked, janela_, &QWidget::close);
}

void CertificadosEmitidos_ux::ux_lista(QVBoxLayout* area)
{
    lista = new QTreeView(janela_);
    // The reader below captures its own copy of the register access rather than `this`, so the
    // model can fetch rows without depending on this object. The model is a child of the list and
    // goes away with it.
    const RegistroCertificados banco = banco_;
    certificados = new ModeloCertificados(
        [banco](const std::vector<qint64>& ids) { return banco.linhas_com_ids(ids); }, lista);
    // The height is measured on a sample row as the style draws it.
    QStandardItemModel amostra(1, ModeloCertificados::titulos().size());
    amostra.setItem(0, 0, new QStandardItem(QStringLiteral("0")));
    // The view does not own the sample model, which lives on this function's stack: the real model
    // must replace it before the function returns.
    lista->setModel(&amostra);
    fixar_altura_lista(lista, linhas_visiveis);
    lista->setModel(certificados);
    // Comes after the real model is set, because the header's columns belong to the model being
    // shown.
    preparar_lista(lista, ModeloCertificados::larguras());
    lista->setItemsExpandable(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Read after the column widths are in place. Columns that add up to 900 pixels, a 17 pixel
    // scroll bar and a 1 pixel frame on each side would give 919, so the columns fit beside the
    // bar without being cut.
    lista->setFixedWidth(lista->header()->length() + lista->verticalScrollBar()->sizeHint().width() +
                         2 * lista->frameWidth());
    area->addSpacing(10);
    area->addWidget(lista);
    area->addSpacing(10);
    // The signal's index is not used: abrir_pdf() asks escolhido() for the current row, which the
    // double click has just made current.
    connect(lista, &QTreeView::doubleClicked, this, &CertificadosEmitidos_ux::abrir_pdf);
    // Said after the paint that found it, never from inside it.
    connect(
        certificados, &ModeloCertificados::falha_ao_ler, this,
        [this](const QString& texto) {
            dialogos().erro(janela_, QStringLiteral("Registro de certificados"), texto);
        },
        Qt::QueuedConnection);
}

// The ids are read before the model is touched, so when the register cannot be read the rows
// already shown stay.
void CertificadosEmitidos_ux::listar()
{
    try {
        certificados->substituir(banco_.ids());
    } catch (const FalhaBanco& f) {
        dialogos().erro(janela_, QStringLiteral("Registro de certificados"), texto_erro(f));
    }
}

// A failed read returns early and leaves the list alone. An empty result is told to the user and
// then replaced by the full list, so a search never ends in an empty table unless the register has
// no rows or cannot be read.
void CertificadosEmitidos_ux::procurar()
{
    std::vector<qint64> achados;
    try {
        RegistroCertificados::Filtro filtro;
        filtro.texto = ent_procurar->text();
        achados = banco_.ids(filtro);
    } catch (const FalhaBanco& f) {
        dialogos().erro(janela_, QStringLiteral("Registro de certificados"), texto_erro(f));
        return;
    }
    // The ids found are moved into the model, so `achados` must not be used after this.
    if (!achados.empty()) {
        certificados->substituir(std::move(achados));
        return;
    }
    dialogos().informacao(janela_, TITULO, QStringLiteral("Não há registro com o parâmetro informado"));
    listar();
}

// Gives the certificate of the current row, or nothing after a box has explained why; callers just
// return on nothing and add no message of their own.
std::optional<CertificadoEmitido> CertificadosEmitidos_ux::escolhido() const
{
    const QModelIndex atual = lista->currentIndex();
    std::optional<CertificadoEmitido> c;
    // The current index alone is not enough: a row can stay current after being deselected, and
    // then it does not count as chosen.
    if (atual.isValid() && lista->selectionModel()->isSelected(atual)) {
        try {
            c = certificados->certificado(atual.row());
        } catch (const FalhaBanco& f) {
            dialogos().erro(janela_, QStringLiteral("Registro de certificados"), texto_erro(f));
            // Returning here keeps a read failure from also raising the box that asks for a
            // selection.
            return std::nullopt;
        }
    }
    // Reached with no row selected and also when the model has no certificate for that row.
    if (!c)
        dialogos().erro(janela_, QString(),
                        QStringLiteral("Selecione um certificado na lista e tente novamente"));
    return c;
}

void CertificadosEmitidos_ux::abrir_pdf()
{
    const std::optional<CertificadoEmitido> c = escolhido();
    if (!c)
        return;
    abrir_com_programa(janela_, QStringLiteral("Abrir PDF"), c->caminho_pdf, abrir_url_);
}

// An empty path means the calibration was never saved; the user is told and this window stays
// open.
void CertificadosEmitidos_ux::abrir_calibracao()
{
    const std::optional<CertificadoEmitido> c = escolhido();
    if (!c)
        return;
    if (c->caminho_qpcx.isEmpty()) {
        dialogos().informacao(janela_, QStringLiteral("Abrir calibração"),
                              QStringLiteral("A calibração deste certificado não foi salva em arquivo."));
        return;
    }
    // The main window takes over: its questions and boxes come without this
    // dialog's grab in the way.
    const AbrirCalibracao abrir = abrir_calibracao_;
    janela_->close();
    abrir(c->caminho_qpcx);
}

// Checks the PDF and, where there is one to check, the DCC, and puts both results in a single box.
// An exception from either check shows only the error.
void CertificadosEmitidos_ux::verificar_integridade()
{
    const std::optional<CertificadoEmitido> c = escolhido();
    if (!c)
        return;
    const QString titulo = QStringLiteral("Certificado N° %1").arg(c->n_certificado);
    Integridade i;
    std::optional<Integridade> dcc;
    try {
        // The qualifier is required: inside this method the plain name finds the member function
        // and hides the free one.
        i = qpc::verificar_integridade(*c);
        dcc = qpc::verificar_integridade_dcc(*c);
    } catch (const std::exception& e) {
        dialogos().erro(janela_, titulo, texto_erro(e));
        return;
    }
    QString texto = texto_integridade(i) + QLatin1Char('\n') + c->caminho_pdf;
    if (dcc)
        texto +=
            QStringLiteral("\n\nDCC (XML): ") + texto_integridade(*dcc) + QLatin1Char('\n') + c->caminho_dcc;
    // Plain information only when everything checked is intact. An intact PDF without a DCC
    // passes; an intact PDF with a DCC in another state gets the warning box.
    if (i == Integridade::integro && (!dcc || *dcc == Integridade::integro))
        dialogos().informacao(janela_, titulo, texto);
    else
        dialogos().aviso(janela_, titulo, texto);
}

CertificadosEmitidos_ux*
abrir_certificados_emitidos(QWidget* janela_principal,
                            CertificadosEmitidos_ux::AbrirCalibracao abrir_calibracao,
                            CertificadosEmitidos_ux::AbrirUrl abrir_url)
{
    // Without a main window the new one has no parent and is freed by closing alone; with one, the
    // main window's destruction frees it too.
    auto* janela = new QWidget(janela_principal ? janela_principal->window() : nullptr, Qt::Window);
    return new CertificadosEmitidos_ux(janela, std::move(abrir_calibracao), std::move(abrir_url));
}

} // namespace qpc
