/*
 * Builds the calibration's main window over the record, the results and the file name, which it
 * owns and lends by reference to the session. What the user types reaches the record through the
 * bindings made as each field is built, while the file and emit commands run through actions that
 * first check for a download and store an open table editor. The session answers by signals, which
 * lock the window, change its title, set the connection label and rebuild the recent files.
 * Construction follows a fixed order: data, widgets, shortcuts, session, then the connections
 * between them. The uncertainty marks and the conformity column are worked out when the table
 * asks, and are not stored in the results.
 */
#include "app/principal_ux.h"
#include "core/campos_ficha.h"

#include "app/conformidade_ux.h"
#include "app/despejo.h"
#include "app/incerteza_ux.h"
#include "app/principal.h"
#include "certificate/campos_impressos.h"
#include "certificate/verificacao_unidade.h"
#include "certificate_ux/conf_relatorio_ux.h"
#include "core/colunas_resultados.h"
#include "core/modelo_resultados.h"
#include "registry/registro_emissao.h"
#include "registry_ux/banco_dados_ux.h"
#include "registry_ux/certificados_emitidos_ux.h"
#include "registry_ux/clientes_ux.h"
#include "resources/imgs.h"
#include "widgets/abrir_arquivo.h"
#include "widgets/area_rolagem.h"
#include "widgets/entrada_data.h"
#include "widgets/glifos.h"
#include "widgets/layout_grupos.h"
#include "widgets/modelo_tabela.h"
#include "widgets/sobre_ux.h"
#include "widgets/tabela_editavel.h"
#include "widgets/toast.h"
#include "widgets/util_ux.h"
#include "widgets/vinculo.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <iostream>

namespace qpc {

namespace {

// Gaps of the fields in their groups, in pixels.
constexpr int folga_campo = 10;

// Starts from the application font, so the family stays the user's and only the size and weight
// differ.
QFont fonte_padrao(int pontos, bool negrito = false)
{
    QFont f = QApplication::font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// Push and tool buttons have a fixed height by default, so a layout would centre them in the bar.
// A preferred vertical policy lets them grow to the full height of the row.
void barra_de_altura_total(QWidget* w)
{
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// 50 characters wide as the window opens; on a narrow screen it gives way
// first, so the emit button stays in view.
class CaixaNomeArquivo : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The width is counted in characters of the box's own font, so it follows the font set on it;
    // the height stays the one QLineEdit works out.
    QSize sizeHint() const override { return {largura_caracteres(this, 50), QLineEdit::sizeHint().height()}; }
    QSize minimumSizeHint() const override
    {
        // The least a layout may leave it: 10 characters, a fifth of the width it asks for.
        return {largura_caracteres(this, 10), QLineEdit::minimumSizeHint().height()};
    }
};

} // namespace

// The driver is taken from meios in the initialiser list because the body later moves meios into
// the session; reading it after that move would find a moved-from object.
Principal_ux::Principal_ux(QWidget* root, const DefinicaoTema& tema, const std::optional<QString>& caminho,
                           MeiosInstrumento meios)
    : QWidget(root), root_(root), tema_(tema), saida_despejo_(&std::cout),
      abrir_url_(&QDesktopServices::openUrl), driver_(meios.driver)
{
    // Its children are locked one by one during a download, so the port
    // watch can still set the download button.
    setProperty("recipiente", true);
    // The data come first because ux() binds fields to them as it builds. The shortcuts need the
    // actions ux() creates, and the session needs the data and is needed in turn by
    // ligar_sessao().
    variaveis();
    ux();
    atalhos();
    // The session keeps references to these three objects, so they have to live as long as it
    // does. It gets root_ as owner of its boxes but no QObject parent, which leaves the unique_ptr
    // as its one owner.
    principal_ = std::make_unique<Principal>(*ficha_, *resultados_, *nome_arquivo_, std::move(meios), root_);
    ligar_sessao();
    // The table calls this for its cells from now on, and it reads the session. That is why it is
    // installed only after the session exists and taken out again in the destructor.
    tabela_->modelo_tabela().definir_adorno(
        [this](int linha, int coluna, int papel) { return adorno_incerteza(linha, coluna, papel); });
    // A new budget can change the marks without any cell changing, so the model has to be told
    // that they are out of date.
    connect(&principal_->orcamento(), &OrcamentoSessao::recalculado, this,
            [this] { tabela_->modelo_tabela().adornos_mudaram(); });
    // This column is worked out on request and comes after the stored ones, so its model index
    // equals colunas_guardadas(). The code that moves or hides it relies on that.
    tabela_->modelo_tabela().definir_colunas_calculadas(
        {{QStringLiteral("Conformidade"),
          [this](int linha, int papel) { return celula_conformidade(linha, papel); }}});
    // Worked out from Erro and Incerteza: shown beside Erro.
    const int coluna_erro = static_cast<int>(resultados_->colunas().indexOf(QStringLiteral("Erro")));
    // moveSection takes places on screen, not model indexes, hence the visualIndex calls. With six
    // stored columns and Erro at place 3, the new column goes from place 6 to 4, and those at 4
    // and 5 shift to 5 and 6. Model indexes stay as they were.
    const int coluna_conformidade = tabela_->modelo_tabela().colunas_guardadas();
    tabela_->header()->moveSection(tabela_->header()->visualIndex(coluna_conformidade),
                                   tabela_->header()->visualIndex(coluna_erro) + 1);
    // Besides the cells, the column's visibility is read again, since it depends on whether the
    // session holds a conformity configuration.
    connect(&principal_->conformidade(), &ConformidadeSessao::recalculado, this, [this] {
        tabela_->modelo_tabela().calculadas_mudaram();
        mostrar_coluna_conformidade();
    });
    // No recalculation has been announced to this window yet, so the first state is set by hand.
    mostrar_coluna_conformidade();
    // The bare title is kept from before any change mark is put on it; mostrar_alteracao() builds
    // both forms from this copy.
    titulo_ = root_->windowTitle();
    // Every close of the root (its close box, "Sair", the system) is asked
    // about here.
    root_->installEventFilter(this);
    // Not connected until the first listing, on its own thread, says so.
    // That listing starts once the window is on screen: the system's walk
    // of its ports would otherwise compete with the start-up. A window that
    // is never shown lists as soon as the event loop runs.
    mostrar_conexao(false);
    QTimer::singleShot(0, this, [this] { vigiar_ao_mostrar(); });
    // Once the event loop runs: the window is on screen by then, and a box
    // about the file comes up over it.
    if (caminho)
        QTimer::singleShot(0, this, [this, c = *caminho] { principal_->abrir(c); });
    // A lab's server that does not answer is said once, over the window.
    QTimer::singleShot(0, this, [this] { verificar_banco_no_inicio(root_); });
}

// The session and the table part in a set order here: the callback into the session goes first,
// while both still exist. The override cursor belongs to the whole application, so one left by a
// running download would outlast this window.
Principal_ux::~Principal_ux()
{
    // The table outlives the session it asks about its cells.
    tabela_->modelo_tabela().definir_adorno({});
    // A download still running goes on alone, without the wait cursor.
    if (principal_->em_descarga())
        QGuiApplication::restoreOverrideCursor();
}

// These three hold the state that the widgets, the table and the session share. Replacing one
// later would leave the bindings and the session's references pointing at the old object.
void Principal_ux::variaveis()
{
    nome_arquivo_ = std::make_unique<ValorTexto>();
    ficha_ = std::make_unique<FichaCalibracao>();
    resultados_ = std::make_unique<ModeloResultados>();
}

// Needs both the session and the options menu, so it runs after ux() and after the session is
// made.
void Principal_ux::ligar_sessao()
{
    connect(principal_.get(), &Principal::conexao_verificada, this, &Principal_ux::mostrar_conexao);
    connect(principal_.get(), &Principal::descarga_iniciada, this, [this] {
        // Lock and cursor are undone in the reverse order when the download ends.
        bloquear_widgets(root_);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    });
    connect(principal_.get(), &Principal::descarga_encerrada, this, [this] {
        QGuiApplication::restoreOverrideCursor();
        desbloquear_widgets(root_);
    });
    // The wait cursor covers the window while the exchange runs, but not a
    // box the user has to read and answer meanwhile.
    connect(principal_.get(), &Principal::caixa_na_descarga, this, [](bool aberta) {
        // Override cursors form a stack, so each change here has to be matched. A download with
        // one box goes: start pushes one, the box opening pops it, its closing pushes it again,
        // the end pops it, and the stack is back where it began.
        if (aberta)
            QGuiApplication::restoreOverrideCursor();
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    });
    connect(principal_.get(), &Principal::certificado_gravado, this, &Principal_ux::avisar_certificado);
    connect(principal_.get(), &Principal::alteracao_mudou, this, &Principal_ux::mostrar_alteracao);
    connect(principal_.get(), &Principal::recentes_alterados, this, &Principal_ux::ux_arquivos_recentes);
    // Another window of the program may have changed the list meanwhile.
    connect(menu_opcoes_, &QMenu::aboutToShow, this, &Principal_ux::ux_arquivos_recentes);
    // First fill. The session was built before this connection, so no signal has told the menu
    // about the list it already holds.
    ux_arquivos_recentes();
}

// The title is always made from the saved bare one, not from what the window shows, so being told
// twice of a change gives one asterisk and not two.
void Principal_ux::mostrar_alteracao(bool alterado)
{
    root_->setWindowTitle(alterado ? QStringLiteral("* ") + titulo_ : titulo_);
}

// Rebuilds the whole block each time instead of comparing lists. The block is the numbered files
// with a separator on each side, all held in acoes_recentes_ so that the next call can remove them
// together.
void Principal_ux::ux_arquivos_recentes()
{
    // Deleting an action also takes it out of the menu. The list is cleared at once, since its
    // pointers are dangling after this.
    qDeleteAll(acoes_recentes_);
    acoes_recentes_.clear();
    const QStringList recentes = principal_->arquivos_recentes();
    // With no files there are no separators either, so the menu does not show two lines with
    // nothing between them.
    if (recentes.isEmpty())
        return;
    const auto separador = [this] {
        auto* s = new QAction(menu_opcoes_);
        s->setSeparator(true);
        return s;
    };
    acoes_recentes_ << separador();
    const QFontMetrics metricas(menu_opcoes_->font());
    for (int i = 0; i < recentes.size(); ++i) {
        const QString& caminho = recentes[i];
        // A long path keeps its start and its file name.
        QString texto = metricas.elidedText(caminho, Qt::ElideMiddle, largura_caracteres(menu_opcoes_, 60));
        // In a menu a single ampersand marks the access key and is not shown, so "A&B" is written
        // "A&&B" to read right. This is done after shortening, so the doubled sign is not measured
        // and is not cut in half.
        texto.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is put in before the path is joined on, so a path that contains something
        // like "%1" is left alone. The first file gets 1 as its access key.
        auto* a = new QAction(QStringLiteral("&%1  ").arg(i + 1) + texto, menu_opcoes_);
        a->setToolTip(caminho);
        a->setData(caminho);
        // The path is captured by value because the list it comes from is local to this call. The
        // two conditions are those of the toolbar's commands: no download running, and the open
        // table editor stored.
        connect(a, &QAction::triggered, this, [this, caminho] {
            if (!principal_->em_descarga() && tabela_->confirmar_edicao())
                principal_->abrir_recente(caminho);
        });
        acoes_recentes_ << a;
    }
    acoes_recentes_ << separador();
    // The "Sair" entry is the anchor: the block goes just above it, below the fixed entries,
    // however often it is rebuilt.
    menu_opcoes_->insertActions(acao_menu_sair_, acoes_recentes_);
}

// Several paths lead here: the timer of the constructor, the root being shown and the first
// expose. The flag lets just the first of them start the watch.
void Principal_ux::iniciar_vigia()
{
    if (vigia_iniciada_)
        return;
    vigia_iniciada_ = true;
    principal_->verif_conexao();
}

// Decides between starting now and waiting for the first frame. It starts now when the root is not
// visible, has no native window yet or is already exposed; otherwise it filters the native
// window's events and eventFilter() starts the watch. Being called twice does no harm, as
// installing the same filter again does not double it.
void Principal_ux::vigiar_ao_mostrar()
{
    if (vigia_iniciada_)
        return;
    QWindow* janela = root_->window()->windowHandle();
    if (!root_->isVisible() || !janela || janela->isExposed())
        iniciar_vigia();
    else
        janela->installEventFilter(this);
}

// Serves two objects: the root widget, for showing and closing, and its native window, for the
// first expose. The object is compared in each test because both send their events through here.
bool Principal_ux::eventFilter(QObject* objeto, QEvent* evento)
{
    // A root shown before the constructor's timer has run is handled here. Its native window is
    // normally not exposed at that moment, so this usually leads to waiting for the expose.
    if (!vigia_iniciada_ && objeto == root_ && evento->type() == QEvent::Show)
        vigiar_ao_mostrar();
    // Once the first frame is drawn (the expose is handled after this
    // filter), not before.
    if (!vigia_iniciada_ && evento->type() == QEvent::Expose && objeto == root_->window()->windowHandle() &&
        root_->window()->windowHandle()->isExposed()) {
        // One expose is enough, so the native window is no longer watched. The flag turns true
        // only when the timer fires, and a further expose before that would queue another start.
        objeto->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { iniciar_vigia(); });
    }
    // A value typed in the table without Enter counts as typed.
    if (objeto == root_ && evento->type() == QEvent::Close && principal_ &&
        (!tabela_->confirmar_edicao() || !principal_->confirmar_descarte())) {
        // Both steps are needed: ignoring the event refuses the close, and returning true keeps
        // the root from handling it. The editor is stored before the question about unsaved work,
        // because storing it may be the very change to ask about; if it cannot be stored, the
        // question is not asked.
        evento->ignore();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// The signal also carries the port, which this slot leaves out. It is called once from the
// constructor, before any listing, and then after each run of the watch.
void Principal_ux::mostrar_conexao(bool conectado)
{
    // Also during a download: a pick then only records its memory.
    botao_descarregar_->setEnabled(conectado);
    rotulo_conexao_->setText(glifo(0xE21A) +
                             (conectado ? QStringLiteral(" Conectado") : QStringLiteral(" Desconectado")));
    definir_cores(rotulo_conexao_,
                  tema_.cor(conectado ? QStringLiteral("success") : QStringLiteral("danger")),
                  tema_.cor(QStringLiteral("secondary")));
}

void Principal_ux::definir_abrir_url(AbrirUrl abrir)
{
    // An empty function brings back the desktop's opener, so abrir_url_ can be called without a
    // test.
    abrir_url_ = abrir ? std::move(abrir) : AbrirUrl(&QDesktopServices::openUrl);
}

void Principal_ux::avisar_certificado(const QString& caminho)
{
    OpcoesToast opcoes;
    // The native separators are for reading only; the click below hands on the path as it was
    // received.
    opcoes.title = QStringLiteral("Certificado salvo em: ") + QDir::toNativeSeparators(caminho);
    opcoes.message = QStringLiteral("Clique aqui para abrir");
    opcoes.icon = QString(QChar(0xE10B));
    opcoes.duration = 6000;
    opcoes.style = QStringLiteral("success");
    // The toast fades as usual; a file no program opened is said, as the
    // history's "Abrir PDF" says it.
    opcoes.on_click = [dono = QPointer<QWidget>(root_), caminho, abrir = abrir_url_] {
        // The handler captures no pointer to this object: the root is held weakly and the opener
        // is a copy. A click therefore uses the opener in force when the toast was made, even if
        // definir_abrir_url() is called later.
        abrir_com_programa(dono, QStringLiteral("Abrir PDF"), caminho, abrir);
    };
    ToastNotification::exibir(std::move(opcoes));
}

// Creates the actions first, because the toolbar's buttons are tied to them, then the layouts, the
// toolbar and the groups. The pass over the unit fields comes last, as it looks for fields already
// built.
void Principal_ux::ux()
{
    // The plain form, with no check for a download. The dump and "Sair" use it directly; closing
    // has its own questions in eventFilter().
    const auto comando = [this](auto funcao) {
        auto* a = new QAction(this);
        connect(a, &QAction::triggered, this, funcao);
        return a;
    };
    // The locked window of a download refuses these from its keys too: a
    // file opened or saved meanwhile would mix with what the download writes.
    // A value typed in the table without Enter is stored first, so it is
    // saved, emitted and asked about as typed.
    const auto fora_da_descarga = [this, comando](auto funcao) {
        // The download is tested first, so that during one the open editor is not even stored:
        // that would write to the table while the command itself is refused.
        return comando([this, funcao] {
            if (!principal_->em_descarga() && tabela_->confirmar_edicao())
                funcao();
        });
    };
    acao_novo_ = fora_da_descarga([this] { principal_->novo(); });
    acao_abrir_ = fora_da_descarga([this] { principal_->abrir(); });
    acao_salvar_ = fora_da_descarga([this] { principal_->salvar(); });
    acao_emitir_ = fora_da_descarga([this] { principal_->emitir_certificados(); });
    acao_despejo_ = comando([this] { despejar(); });
    acao_sair_ = comando([this] { sair(); });

    // The root holds this main frame, with 5 px at its sides, and under it
    // an empty strip across the window.
    auto* raiz = new QVBoxLayout(root_);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(this, 1);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(5, 0, 5, 0);
    principal->setSpacing(0);
    ux_menu_superior(principal);

    // The groups scroll on a screen shorter than they are; the toolbar stays
    // in view.
    area_rolagem_ = new AreaRolagem(this);
    auto* conteudo = new QWidget(area_rolagem_);
    // At its natural width the groups stand as two rows; narrower, they wrap
    // and only the height scrolls.
    auto* grupos = new LayoutGrupos(conteudo);
    // In place before the groups, which are built in it: a widget moved to
    // another parent is styled again with all its children, and the scroll
    // area would measure the whole content at once on taking it.
    area_rolagem_->setWidget(conteudo);
    // ux_instrumento() also adds the conditions and the standard's picture, so these five calls
    // make seven groups.
    ux_dados_certificado(grupos);
    ux_dados_obtidos(grupos);
    ux_cliente(grupos);
    ux_instrumento(grupos);
    ux_tabela(grupos);
    principal->addWidget(area_rolagem_, 1);

    auto* faixa = new QWidget(root_);
    faixa->setFixedHeight(25);
    raiz->addWidget(faixa, 0);

    // "0 a 10 bar" would print "0 a 10 bar bar".
    for (const CampoImpresso& c : campos_impressos)
        if (c.com_unidade)
            for (QLineEdit* e : findChildren<QLineEdit*>(QLatin1String(c.chave))) {
                // Fields are found by object name, which entrada() sets to the field's key. One
                // key may give more than one entry, as the instrument type does by standing in two
                // groups, hence a loop and not a single lookup.
                e->setPlaceholderText(QString::fromUtf8(dica_sem_unidade));
                e->setToolTip(QString::fromUtf8(dica_sem_unidade));
            }
}

// Fills the bar from left to right in the order of the calls. It leaves behind the members that
// others use later: the options menu, its "Sair" entry, the connection label and the download
// button.
void Principal_ux::ux_menu_superior(QVBoxLayout* principal)
{
    auto* barra = new QFrame(this);
    barra->setProperty("papel", "secondary");
    barra->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);

    botao_opcoes_ = new QToolButton(barra);
    botao_opcoes_->setProperty("papel", "secondary");
    botao_opcoes_->setText(glifo(0xE0C3));
    botao_opcoes_->setToolTip(QStringLiteral("Mais Opções"));
    botao_opcoes_->setPopupMode(QToolButton::InstantPopup);
    barra_de_altura_total(botao_opcoes_);
    menu_opcoes_ = new QMenu(botao_opcoes_);
    menu_opcoes_->setFont(fonte_simbolos(12));
    // The recent files show their whole path there.
    menu_opcoes_->setToolTipsVisible(true);
    connect(menu_opcoes_->addAction(glifo(0xE115) + QStringLiteral(" Configurações de Relatório")),
            &QAction::triggered, this, &Principal_ux::abrir_configuracoes);
    connect(menu_opcoes_->addAction(QStringLiteral("ⓘ Sobre...")), &QAction::triggered, this,
            &Principal_ux::abrir_sobre);
    connect(menu_opcoes_->addAction(QStringLiteral("± Incerteza de medição")), &QAction::triggered, this,
            &Principal_ux::abrir_incerteza);
    connect(menu_opcoes_->addAction(glifo(0xE292) + QStringLiteral(" Certificados emitidos")),
            &QAction::triggered, this, &Principal_ux::abrir_certificados_emitidos);
    connect(menu_opcoes_->addAction(glifo(0xE21A) + QStringLiteral(" Banco de dados")), &QAction::triggered,
            this, &Principal_ux::abrir_banco_dados);
    // Kept in a member because the recent files are inserted in front of it.
    acao_menu_sair_ = menu_opcoes_->addAction(glifo(0xE10A) + QStringLiteral(" Sair"));
    connect(acao_menu_sair_, &QAction::triggered, this, &Principal_ux::sair);
    botao_opcoes_->setMenu(menu_opcoes_);
    linha->addWidget(botao_opcoes_);

    linha->addWidget(botao_barra(glifo(0xE132), QStringLiteral("Nova Calibração (Ctrl-N)"), acao_novo_));
    linha->addWidget(botao_barra(glifo(0xE1C1), QStringLiteral("Abrir Calibração (Ctrl-O)"), acao_abrir_));
    linha->addWidget(botao_barra(glifo(0xE105), QStringLiteral("Salvar Calibração (Ctrl-S)"), acao_salvar_));
    // Given no action, so it is connected on its own and does not pass the check for a download or
    // store the table's editor first.
    QPushButton* clientes = botao_barra(glifo(0xE181), QStringLiteral("Tela de Clientes"), nullptr);
    connect(clientes, &QPushButton::clicked, this, &Principal_ux::abrir_clientes);
    linha->addWidget(clientes);

    // Its colours are set on it directly by the connection check.
    rotulo_conexao_ = new QLabel(glifo(0xE21A) + QStringLiteral(" Desconectado"), barra);
    rotulo_conexao_->setFont(fonte_simbolos(12));
    rotulo_conexao_->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the rest of the bar still when the state changes. The longer text,
    // glyph, space and "Desconectado", has 14 characters and so fits in 15. The font is set before
    // this because the width is measured with it.
    rotulo_conexao_->setFixedWidth(largura_caracteres(rotulo_conexao_, 15));
    barra_de_altura_total(rotulo_conexao_);
    linha->addWidget(rotulo_conexao_);

    botao_descarregar_ = new QToolButton(barra);
    botao_descarregar_->setProperty("papel", "secondary");
    botao_descarregar_->setText(glifo(0xE118) + QStringLiteral(" Descarregar"));
    botao_descarregar_->setPopupMode(QToolButton::InstantPopup);
    barra_de_altura_total(botao_descarregar_);
    menu_memorias_ = new QMenu(botao_descarregar_);
    menu_memorias_->setFont(fonte_simbolos(14));
    memorias_ = new QActionGroup(menu_memorias_);
    // The memories offered are those the driver lists. Each action carries the memory's command as
    // its data, and the group, exclusive by default, keeps one of them checked. The trailing
    // spaces only widen the entry.
    for (const MemoriaCalibrador& m : driver_->memorias()) {
        QAction* a = menu_memorias_->addAction(m.rotulo + QString(9, QLatin1Char(' ')));
        a->setCheckable(true);
        a->setData(m.comando);
        memorias_->addAction(a);
    }
    // The choice reaches the session through this record field, since iniciar_comunicacao() takes
    // no argument. Picking the memory already checked triggers the group too, so the same one can
    // be downloaded again.
    vincular(memorias_, ficha_->campo(chave_ficha::mem_selecionada));
    // After the binding, so the memory is recorded before the download starts.
    connect(memorias_, &QActionGroup::triggered, this, [this] { principal_->iniciar_comunicacao(); });
    botao_descarregar_->setMenu(menu_memorias_);
    linha->addWidget(botao_descarregar_);

    caixa_nome_arquivo_ = new CaixaNomeArquivo(barra);
    // The name is shown, not typed: it changes when the session sets the shared file name it is
    // bound to.
    caixa_nome_arquivo_->setReadOnly(true);
    caixa_nome_arquivo_->setFont(fonte_padrao(12));
    caixa_nome_arquivo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vincular(caixa_nome_arquivo_, *nome_arquivo_);
    linha->addSpacing(20);
    linha->addWidget(caixa_nome_arquivo_, 1, Qt::AlignVCenter);
    linha->addSpacing(20);

    linha->addWidget(botao_barra(QStringLiteral("Emitir Certificados (F5)"),
                                 QStringLiteral("Clique aqui para emitir certificados"), acao_emitir_));
    principal->addWidget(barra, 0);
}

// Makes a toolbar button with no parent; the bar's layout adopts it when it is added. With a null
// action the caller has to connect the click.
QPushButton* Principal_ux::botao_barra(const QString& texto, const QString& dica, QAction* acao)
{
    auto* b = new QPushButton(texto);
    b->setProperty("papel", "secondary");
    // A click leaves the focus where it is, so an editor open in the table
    // is still there for the command to store.
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolTip(dica);
    barra_de_altura_total(b);
    // The click triggers the action and not the command, so the button and the shortcut pass
    // through the same checks.
    if (acao)
        connect(b, &QPushButton::clicked, acao, &QAction::trigger);
    return b;
}

// Returns the box and hands its grid back through grade. It needs the scroll area's content widget
// in place, as the box is created inside it. The spacing serves both between rows and as the
// margin above and below them.
QGroupBox* Principal_ux::grupo(const QString& titulo, int espacamento, QGridLayout*& grade)
{
    // Every label and field keeps 10 px on each side; the grid sits at the
    // group's top left however much the group grows.
    auto* g = new QGroupBox(titulo, area_rolagem_->widget());
    grade = new QGridLayout(g);
    grade->setContentsMargins(folga_campo, espacamento, folga_campo, espacamento);
    grade->setHorizontalSpacing(folga_campo);
    grade->setVerticalSpacing(espacamento);
    grade->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return g;
}

QLabel* Principal_ux::rotulo(QGridLayout* grade, int linha, int coluna, const QString& texto)
{
    auto* r = new QLabel(texto, grade->parentWidget());
    grade->addWidget(r, linha, coluna, Qt::AlignLeft | Qt::AlignVCenter);
    return r;
}

// Label and field take two neighbouring columns, coluna and coluna + 1, which is why the field
// lists use columns 0 and 2. A width of 0 keeps the line edit's own size. The object name is what
// other code searches by, so it has to stay the field's key.
QLineEdit* Principal_ux::entrada(QGridLayout* grade, int linha, int coluna, const QString& texto,
                                 const QString& chave, int largura)
{
    rotulo(grade, linha, coluna, texto);
    auto* e = new QLineEdit(grade->parentWidget());
    if (largura > 0)
        e->setFixedWidth(largura_caracteres(e, largura));
    else
        e->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    e->setObjectName(chave);
    vincular(e, ficha_->campo(chave));
    grade->addWidget(e, linha, coluna + 1, Qt::AlignLeft | Qt::AlignVCenter);
    return e;
}

// Takes the same two columns as entrada() and is named and bound in the same way, with a date
// entry as the field.
EntradaData* Principal_ux::entrada_data(QGridLayout* grade, int linha, int coluna, const QString& texto,
                                        const QString& chave)
{
    rotulo(grade, linha, coluna, texto);
    auto* e = new EntradaData(grade->parentWidget(), 16);
    e->setObjectName(chave);
    vincular(e, ficha_->campo(chave));
    grade->addWidget(e, linha, coluna + 1, Qt::AlignLeft | Qt::AlignVCenter);
    return e;
}

// The options are those of locais_calibracao whichever key is passed, so a choice field with other
// options cannot be built through here as it stands.
QComboBox* Principal_ux::escolha(QGridLayout* grade, int linha, int coluna, const QString& texto,
                                 const QString& chave)
{
    rotulo(grade, linha, coluna, texto);
    auto* e = new QComboBox(grade->parentWidget());
    // The first entry, empty, is "not said".
    e->addItem(QString());
    for (const char* opcao : locais_calibracao)
        e->addItem(QString::fromUtf8(opcao));
    e->setObjectName(chave);
    // Bound after the entries are added, so the options are already there when the field and the
    // box are tied together.
    vincular(e, ficha_->campo(chave));
    grade->addWidget(e, linha, coluna + 1, Qt::AlignLeft | Qt::AlignVCenter);
    return e;
}

// Places the listed fields where the list says, then adds below them the group's fields the list
// leaves out. A field newly defined for a group thus shows up without a change here: under the
// instrument list, whose last row is 6, the first such field goes to row 7 and the next to 8.
void Principal_ux::campos(QGridLayout* grade, GrupoFicha grupo, std::initializer_list<Campo> lista)
{
    const auto colocar = [this, grade](int linha, int coluna, const char* chave, int largura,
                                       const char* rotulo_tela) {
        // The definition is used without a test, so each key in a list has to be one the record
        // defines.
        const CampoFicha& c = *FichaCalibracao::definicao(QLatin1String(chave));
        // The words come from the list entry if it gives any, then from the field's own label,
        // then from its name; the colon is added here, so none of them should carry one.
        const QString texto = QString::fromUtf8(rotulo_tela ? rotulo_tela
                                                : c.rotulo  ? c.rotulo
                                                            : c.nome) +
                              QLatin1Char(':');
        // The field's type picks the widget. The width in the list counts only for plain text
        // entries.
        if (c.tipo == TipoCampo::data)
            entrada_data(grade, linha, coluna, texto, QLatin1String(chave));
        else if (c.tipo == TipoCampo::escolha)
            escolha(grade, linha, coluna, texto, QLatin1String(chave));
        else
            entrada(grade, linha, coluna, texto, QLatin1String(chave), largura);
    };
    int proxima_linha = 0;
    QStringList postos;
    for (const Campo& c : lista) {
        // The highest row counts, not the last one listed: the two columns of "Dados Obtidos" both
        // run from 0 to 4, which gives 5 as the next free row.
        proxima_linha = std::max(proxima_linha, c.linha + 1);
        // An entry without a key is a blank row as high as one line of text. It still counts for
        // the next free row.
        if (!c.chave) {
            grade->setRowMinimumHeight(c.linha, fontMetrics().height());
            continue;
        }
        colocar(c.linha, c.coluna, c.chave, c.largura, c.rotulo);
        postos << QLatin1String(c.chave);
    }
    // Only keys placed in this call are skipped. A field borrowed from another group, like the
    // instrument type, therefore still appears in its own.
    for (const CampoFicha& c : campos_ficha)
        if (c.grupo == grupo && !postos.contains(QLatin1String(c.chave)))
            colocar(proxima_linha++, 0, c.chave, 0, nullptr);
}

// Row 2 is left blank to part the number and the technician from the dates. The number's label and
// field fill columns 0 and 1, so the button beside them goes in column 2.
void Principal_ux::ux_dados_certificado(LayoutGrupos* grupos)
{
    QGridLayout* g = nullptr;
    QGroupBox* caixa = grupo(QStringLiteral("Certificado"), 5, g);
    campos(g, GrupoFicha::certificado,
           {
               {0, 0, chave_ficha::n_certificado, 20},
               {1, 0, chave_ficha::resp_tecnico, 20},
               {2, 0, nullptr},
               {3, 0, chave_ficha::data_calibracao},
               {4, 0, chave_ficha::data_emissao},
           });
    // Small, beside the field, like the date entries' calendar buttons.
    botao_proximo_numero_ = new QToolButton(caixa);
    botao_proximo_numero_->setText(QStringLiteral("+1"));
    botao_proximo_numero_->setToolTip(QStringLiteral("Próximo número"));
    botao_proximo_numero_->setFocusPolicy(Qt::NoFocus);
    // The field is looked up by its key to give the button the same height, so this has to come
    // after campos().
    botao_proximo_numero_->setFixedHeight(
        caixa->findChild<QLineEdit*>(chave_ficha::n_certificado)->sizeHint().height());
    g->addWidget(botao_proximo_numero_, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);
    connect(botao_proximo_numero_, &QToolButton::clicked, this, [this] {
        // The registry object is made anew at each click, from the place installed at that moment.
        // The number is written to the record and reaches the field through its binding; the
        // tooltip then tells how it was obtained.
        const ProximoNumero p = RegistroEmissao(local_instalado(), root_).preencher_proximo_numero(*ficha_);
        botao_proximo_numero_->setToolTip(dica_proximo_numero(p));
    });
    caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grupos->adicionar_superior(caixa);
}

// Two stacks of five fields side by side, in columns 0 and 1 and columns 2 and 3. A field of this
// group not listed here would go under the first stack, at row 5.
void Principal_ux::ux_dados_obtidos(LayoutGrupos* grupos)
{
    QGridLayout* g = nullptr;
    QGroupBox* caixa = grupo(QStringLiteral("Dados Obtidos"), 15, g);
    campos(g, GrupoFicha::dados_obtidos,
           {
               {0, 0, chave_ficha::n_serie_ger},
               {1, 0, chave_ficha::certificado_gerador},
               {2, 0, chave_ficha::validade_certificado},
               {3, 0, chave_ficha::tag_procedimento},
               {4, 0, chave_ficha::tipo_inst_calibrado},
               {0, 2, chave_ficha::unidade},
               {1, 2, chave_ficha::pressao_low},
               {2, 2, chave_ficha::pressao_high},
               {3, 2, chave_ficha::ma4},
               {4, 2, chave_ficha::ma20},
           });
    caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grupos->adicionar_superior(caixa);
}

// Row 4 is blank, between the client and whoever requested the calibration. All the listed fields
// share a width of 40 characters, so their right edges line up.
void Principal_ux::ux_cliente(LayoutGrupos* grupos)
{
    QGridLayout* g = nullptr;
    QGroupBox* caixa = grupo(QStringLiteral("Dados do Cliente"), 5, g);
    campos(g, GrupoFicha::cliente,
           {
               {0, 0, chave_ficha::nome_cliente, 40},
               {1, 0, chave_ficha::endereco_cliente, 40},
               {2, 0, chave_ficha::telefone_cliente, 40},
               {3, 0, chave_ficha::email_cliente, 40},
               {4, 0, nullptr},
               {5, 0, chave_ficha::solicitante, 40},
               {6, 0, chave_ficha::endereco_solicitante, 40},
           });
    caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grupos->adicionar_superior(caixa);
}

// Adds its own group and then the conditions and the standard's picture, so the three side groups
// are handed to the layout in that order.
void Principal_ux::ux_instrumento(LayoutGrupos* grupos)
{
    QGridLayout* g = nullptr;
    QGroupBox* caixa = grupo(QStringLiteral("Instrumento"), 5, g);
    campos(g, GrupoFicha::instrumento,
           {
               // The type the download fills, bound a second time under the
               // group's own words.
               {0, 0, chave_ficha::tipo_inst_calibrado, 0, "Tipo do Instrumento"},
               {1, 0, chave_ficha::fabricante},
               {2, 0, chave_ficha::modelo},
               {3, 0, chave_ficha::n_serie},
               {4, 0, chave_ficha::n_identificacao},
               {5, 0, chave_ficha::faixa_indicacao},
               {6, 0, chave_ficha::resolucao},
           });
    caixa->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grupos->adicionar_lateral(caixa);
    ux_condicoes(grupos);
    ux_padrao_utilizado(grupos);
}

void Principal_ux::ux_condicoes(LayoutGrupos* grupos)
{
    // Where, when it came in and in what state, and the conditions measured:
    // what the certificate states beside the instrument.
    QGridLayout* g = nullptr;
    QGroupBox* caixa = grupo(QStringLiteral("Condições da Calibração"), 5, g);
    campos(g, GrupoFicha::condicoes,
           {
               {0, 0, chave_ficha::local_calibracao},
               {1, 0, chave_ficha::endereco_local},
               {2, 0, chave_ficha::data_recebimento},
               {3, 0, chave_ficha::condicao_recebimento},
               {4, 0, chave_ficha::temperatura_ambiente},
               {5, 0, chave_ficha::umidade_relativa},
           });
    caixa->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grupos->adicionar_lateral(caixa);
}

// Fixed content with no binding to the record: the picture and its tooltip are the same for each
// calibration.
void Principal_ux::ux_padrao_utilizado(LayoutGrupos* grupos)
{
    auto* caixa = new QGroupBox(QStringLiteral("Padrão Utilizado"), area_rolagem_->widget());
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(5, 5, 5, 5);
    auto* foto = new QLabel(caixa);
    mostrar_imagem(foto, imgs::img_qpc);
    foto->setToolTip(
        QStringLiteral("Calibrador Automático de Pressão\nModelo: QPC-80\nRange: -800 a 80000 mbar"));
    v->addWidget(foto, 0, Qt::AlignHCenter | Qt::AlignTop);
    // Takes up the spare height, so the picture stays at the top when the box grows.
    v->addStretch(1);
    grupos->adicionar_lateral(caixa, true);
}

// Gives the table the results model itself, so an edit there changes the data the session saves
// and emits. It creates tabela_, which the constructor, the commands and the close question all
// use.
void Principal_ux::ux_tabela(LayoutGrupos* grupos)
{
    auto* caixa = new QGroupBox(QStringLiteral("Resultados"), area_rolagem_->widget());
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(5, 5, 5, 5);
    OpcoesTabela opcoes;
    opcoes.fonte = fonte_padrao(12, true);
    opcoes.rolagem_x = true;
    opcoes.papel_cor = QStringLiteral("primary");
    opcoes.linhas_visiveis = 16;
    tabela_ = new TabelaEditavel(caixa, *resultados_, opcoes);
    for (const QString& coluna : resultados_->colunas()) {
        // The window's titles are matched to the columns by key. A column with no definition gets
        // no title from here, but is centred all the same.
        for (const DefinicaoColuna& d : definicoes_colunas())
            if (coluna == QString::fromUtf8(d.chave))
                tabela_->definir_titulo(coluna, QString::fromUtf8(d.titulo_janela));
        tabela_->definir_alinhamento(coluna, Qt::AlignCenter);
    }
    v->addWidget(tabela_->moldura(), 1);
    botao_incerteza_ = new QPushButton(QStringLiteral("± Incerteza de medição"), caixa);
    botao_incerteza_->setToolTip(QStringLiteral("O orçamento de incerteza da calibração"));
    fazer_link(botao_incerteza_);
    connect(botao_incerteza_, &QPushButton::clicked, this, &Principal_ux::abrir_incerteza);
    botao_conformidade_ = new QPushButton(QStringLiteral("✓ Conformidade"), caixa);
    botao_conformidade_->setToolTip(QStringLiteral("A declaração de conformidade da calibração"));
    fazer_link(botao_conformidade_);
    connect(botao_conformidade_, &QPushButton::clicked, this, &Principal_ux::abrir_conformidade);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(botao_conformidade_);
    botoes->addWidget(botao_incerteza_);
    v->addLayout(botoes);
    grupos->definir_principal(caixa);
}

// Needs the actions made in ux(). Hanging them on the root is what makes the keys work, since a
// shortcut is heard only through a widget its action belongs to.
void Principal_ux::atalhos()
{
    // Window-wide: they act wherever the focus is in the main window and not
    // in its dialogs. A letter counts in either case: Caps Lock gives the
    // same key, Shift is a sequence of its own.
    const auto atalho = [this](QAction* a, QList<QKeySequence> teclas) {
        a->setShortcuts(teclas);
        a->setShortcutContext(Qt::WindowShortcut);
        root_->addAction(a);
    };
    // Gives two sequences for one letter, so that Ctrl+N and Ctrl+Shift+N both start a new
    // calibration. The function keys are set without a Shift form.
    const auto letra = [](Qt::Key tecla) {
        return QList<QKeySequence>{QKeySequence(Qt::CTRL | tecla),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | tecla)};
    };
    atalho(acao_novo_, letra(Qt::Key_N));
    atalho(acao_abrir_, letra(Qt::Key_O));
    atalho(acao_salvar_, letra(Qt::Key_S));
    atalho(acao_emitir_, {QKeySequence(Qt::Key_F5)});
    atalho(acao_despejo_, {QKeySequence(Qt::Key_F1)});
    atalho(acao_sair_, letra(Qt::Key_Q));
}

// Null goes back to standard output. The stream is not owned, so one passed in has to stay alive
// for as long as a dump may be asked for.
void Principal_ux::definir_saida_despejo(std::ostream* saida)
{
    saida_despejo_ = saida ? saida : &std::cout;
}

void Principal_ux::despejar()
{
    const QString texto = texto_despejo(*ficha_, resultados_->matriz());
    // Compares addresses: only the default stream is treated as a console, which is cleared before
    // the text is shown. Another stream gets the text appended as UTF-8 and flushed, so it can be
    // read at once.
    if (saida_despejo_ == &std::cout) {
        limpar_console();
        despejar_no_console(texto);
        return;
    }
    *saida_despejo_ << texto.toStdString();
    saida_despejo_->flush();
}

// The client registry, the report settings and the About window open here
// once they exist.
void Principal_ux::abrir_clientes()
{
    // The qualifier is needed: inside the class the plain name finds this method and not the free
    // function that opens the dialog. The same holds for the other calls below written this way.
    qpc::abrir_clientes(this, *ficha_);
}
void Principal_ux::abrir_configuracoes()
{
    abrir_configuracoes_relatorio(this);
}

void Principal_ux::abrir_sobre()
{
    qpc::abrir_sobre(this);
}

void Principal_ux::abrir_incerteza()
{
    // The dialog receives the session's own budget, so what it changes there is what the table's
    // marks and the saved file use.
    qpc::abrir_incerteza(this, principal_->orcamento(), *ficha_, *resultados_);
}

void Principal_ux::abrir_conformidade()
{
    qpc::abrir_conformidade(this, principal_->conformidade(), *ficha_, *resultados_, tema_);
}

void Principal_ux::mostrar_coluna_conformidade()
{
    // The index is the model's, which stays the same after the constructor moves the column beside
    // Erro. The column shows only while a conformity configuration is set.
    tabela_->setColumnHidden(tabela_->modelo_tabela().colunas_guardadas(),
                             !principal_->conformidade().configuracao().has_value());
}

// Answers for one cell of the worked-out column, from the latest assessment and by display role.
// An empty answer leaves the table's default for that role.
QVariant Principal_ux::celula_conformidade(int linha, int papel) const
{
    const AvaliacaoConformidade& a = principal_->conformidade().avaliacao();
    // The table may have more rows than the assessment has points; those rows stay blank.
    if (linha < 0 || static_cast<size_t>(linha) >= a.pontos.size())
        return {};
    const AvaliacaoPonto& p = a.pontos[static_cast<size_t>(linha)];
    switch (papel) {
    case Qt::DisplayRole:
        return texto_decisao(p.decisao);
    case Qt::ForegroundRole: {
        // The order of the tests matters: a clear yes or no takes its colour first, and any other
        // decision on a point that was assessed is a warning. A point not assessed keeps the
        // table's own colour.
        const char* papel_cor = p.decisao == Decisao::conforme       ? "success"
                                : p.decisao == Decisao::nao_conforme ? "danger"
                                : p.avaliado()                       ? "warning"
                                                                     : nullptr;
        return papel_cor ? QVariant(QBrush(tema_.cor(QLatin1String(papel_cor)))) : QVariant();
    }
    case Qt::ToolTipRole:
        // For a point not assessed, the tip gives the reason instead of the limits, or nothing
        // when there is no reason.
        if (!p.avaliado())
            return p.motivo.isEmpty() ? QVariant() : QVariant(p.motivo);
        // All five texts go in through one arg() call, so a percent sign in one of them is not
        // taken for the place of the next.
        return QStringLiteral("p_c = %1; tolerância %2 a %3; aceitação %4 a %5")
            .arg(texto_probabilidade(p.p_c), texto_numero(p.limite_inferior), texto_numero(p.limite_superior),
                 texto_numero(p.aceitacao_inferior), texto_numero(p.aceitacao_superior));
    default:
        return {};
    }
}

// Marks the uncertainty cells that come from the budget and those typed over it. It answers for a
// single column and two roles, tooltip and text colour, and only with a budget in force and a row
// it has calculated; in all other cases the cell looks as usual.
QVariant Principal_ux::adorno_incerteza(int linha, int coluna, int papel) const
{
    const OrcamentoSessao& sessao = principal_->orcamento();
    if (coluna != OrcamentoSessao::coluna_incerteza || !sessao.em_vigor() ||
        (papel != Qt::ToolTipRole && papel != Qt::ForegroundRole))
        return {};
    const auto& por_linha = sessao.por_linha();
    if (linha < 0 || static_cast<size_t>(linha) >= por_linha.size() ||
        !por_linha[static_cast<size_t>(linha)].calculada)
        return {};
    const IncertezaLinha& r = por_linha[static_cast<size_t>(linha)];
    const QString celula = resultados_->texto(linha, coluna);
    // The cell agrees with the budget here, so it gets no colour, and a tip on its origin only if
    // it holds some text.
    if (!incerteza_sobrescrita(celula, r))
        return papel == Qt::ToolTipRole && !celula.trimmed().isEmpty()
                   ? QVariant(QStringLiteral("Do orçamento de incerteza"))
                   : QVariant();
    if (papel == Qt::ForegroundRole)
        return QBrush(tema_.cor(QStringLiteral("danger")));
    // Works on a copy, because replace() changes the string it is called on and the row belongs to
    // the session. A value of 0.25 is shown as 0,25.
    const QString u = QString(r.texto).replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("Digitada: difere do orçamento de incerteza (U = %1)").arg(u);
}

void Principal_ux::abrir_certificados_emitidos()
{
    // Opening a calibration from this list goes through the session's abrir(), so it asks about
    // unsaved work like the toolbar's command does.
    qpc::abrir_certificados_emitidos(
        this, [this](const QString& caminho) { principal_->abrir(caminho); }, abrir_url_);
}

void Principal_ux::abrir_banco_dados()
{
    qpc::abrir_banco_dados(this, local_instalado());
}

void Principal_ux::sair()
{
    // Closing the root sends the close event that eventFilter() handles, so leaving by the menu or
    // by Ctrl+Q asks the same questions as the window's close box.
    root_->close();
}

} // namespace qpc
