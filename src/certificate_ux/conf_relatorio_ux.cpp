/*
 * Builds the report settings dialog and connects it to the Relatorio object that loads, saves and
 * changes the settings. The constructor creates one variable per settings key, then the tabs whose
 * widgets are bound to those variables, and only then Relatorio, which receives pointers to the
 * variables, the text boxes and the logo label. Those steps depend on each other and must keep
 * that order. Afterwards the buttons just forward clicks to Relatorio. Layout tables at the top
 * decide which fields, texts and check boxes appear and where.
 */
#include "certificate_ux/conf_relatorio_ux.h"

#include "certificate_ux/caixa_texto.h"
#include "certificate_ux/rotulo_imagem.h"
#include "certificate_ux/variavel_widget.h"
#include "core/flags_relatorio.h"
#include "resources/imgs.h"
#include "widgets/glifos.h"
#include "widgets/interruptor.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace qpc {

namespace {

struct CampoEmissor {
    const char* rotulo;
    const char* chave;
};

// Each key names the variable the line edit is bound to and is also the widget's object name, so
// changing one here changes both.
const CampoEmissor campos_emissor[] = {
    {"Nome", "nome_emissor"},
    {"Endereço", "end_emissor"},
    {"Informação 1", "info1"},
    {"Informação 2", "info2"},
};

struct QuadroTexto {
    const char* titulo;
    const char* tipo; // the key after the family's prefix
};

// Listed in the order the boxes appear. quadros_antes_da_tabela counts into this list, so a text
// added before "Resultados 2" moves the table mark unless that count changes too.
const QuadroTexto quadros_texto[] = {
    {"Procedimento de calibração", "proc_txts"},
    {"Resultados 1", "res1_txts"},
    {"Resultados 2", "res2_txts"},
    {"Incerteza", "inctz_txts"},
    {"Notas", "nts_txts"},
};
// The results table sits between the second and the third text.
constexpr int quadros_antes_da_tabela = 2;

// Where each flag of the certificate grid stands; one the grid does not
// place goes into the next free cell.
struct PosicaoMarca {
    int linha;
    int coluna;
    const char* flag;
};

// Shared by the certificate grid and the ISO/IEC 17025 group, which both fill their cells row by
// row.
constexpr int colunas_marcas = 3;

// Cells are 0-based, and two entries must not share one, since their check boxes would be drawn on
// top of each other.
const PosicaoMarca posicoes_marcas[] = {
    {0, 0, flag_relatorio::chk_inctz},       {0, 1, flag_relatorio::chk_cli},
    {0, 2, flag_relatorio::chk_solicitante}, {1, 0, flag_relatorio::chk_tag},
    {1, 1, flag_relatorio::chk_tipo},        {1, 2, flag_relatorio::chk_unidade},
    {2, 0, flag_relatorio::chk_low},         {2, 1, flag_relatorio::chk_high},
    {2, 2, flag_relatorio::chk_fab},         {3, 0, flag_relatorio::chk_mod},
    {3, 1, flag_relatorio::chk_num_ser},     {3, 2, flag_relatorio::chk_num_ident},
    {4, 0, flag_relatorio::chk_faixa_ind},   {4, 1, flag_relatorio::chk_res},
    {4, 2, flag_relatorio::chk_proc},        {5, 0, flag_relatorio::chk_resul_1},
    {5, 1, flag_relatorio::chk_resul_2},     {5, 2, flag_relatorio::chk_notas},
    {6, 0, flag_relatorio::chk_inctz_txt},   {6, 1, flag_relatorio::chk_pad},
    {6, 2, flag_relatorio::chk_4ma},         {7, 0, flag_relatorio::chk_20ma},
};

// Every check box of the grid in its cell, in the order the grid places them.
std::vector<PosicaoMarca> marcas_certificado()
{
    std::vector<PosicaoMarca> marcas(std::begin(posicoes_marcas), std::end(posicoes_marcas));
    // Cells are numbered along the rows, and `proxima` ends one past the last cell taken. With the
    // last entry at row 7, column 0, that is 7 × 3 + 0 + 1 = 22, so the next box goes to row 22 /
    // 3 = 7, column 22 % 3 = 1.
    int proxima = 0;
    for (const PosicaoMarca& m : marcas)
        proxima = std::max(proxima, m.linha * colunas_marcas + m.coluna + 1);
    for (const FlagRelatorio& f : flags_relatorio) {
        const bool posta = std::any_of(marcas.begin(), marcas.end(), [&f](const PosicaoMarca& m) {
            return QLatin1String(m.flag) == QLatin1String(f.chave);
        });
        // A flag without a label gets no check box here, and the ISO/IEC 17025 ones go to their
        // own group. The search above also sees the boxes added by this loop, so a repeated key is
        // placed once.
        if (f.rotulo && !f.iso17025 && !posta) {
            marcas.push_back({proxima / colunas_marcas, proxima % colunas_marcas, f.chave});
            ++proxima;
        }
    }
    return marcas;
}

QString rotulo_flag(const char* flag)
{
    // A flag that is not in the table shows its key as the label, so its box is still
    // recognizable.
    for (const FlagRelatorio& f : flags_relatorio)
        if (QLatin1String(f.chave) == QLatin1String(flag))
            return QString::fromUtf8(f.rotulo);
    return QString::fromLatin1(flag);
}

const int tamanhos_titulo[] = {16, 18, 20, 22, 24, 26};

constexpr int margem_lateral = 50; // of every group in the tabs

QString texto(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The widget's own size with the symbol family, so glyphs beside words draw.
QFont fonte_glifos(const QWidget* w)
{
    // Qt gives -1 as the point size of a font set in pixels; 10 points stand in for it then.
    const int pontos = w->font().pointSize();
    return fonte_simbolos(pontos > 0 ? pontos : 10, false);
}

QVBoxLayout* coluna_com_margens(QBoxLayout* pai, int esquerda, int acima, int direita, int abaixo)
{
    // The spacing is zero, so the margins passed here are what keeps the content apart from its
    // neighbours. The new layout belongs to `pai` once added, and the caller only puts widgets in
    // it.
    auto* c = new QVBoxLayout;
    c->setContentsMargins(esquerda, acima, direita, abaixo);
    c->setSpacing(0);
    pai->addLayout(c);
    return c;
}

QFrame* separador(QWidget* pai)
{
    auto* linha = new QFrame(pai);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    return linha;
}

} // namespace

Relatorio_ux::Relatorio_ux(QWidget* pai, QString pasta_instalacao)
    : QWidget(pai, Qt::Dialog), pasta_instalacao_(std::move(pasta_instalacao))
{
    // Closing the dialog destroys it, so it has to be created with new, and a pointer to it must
    // not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(glifo(0xE115) + QStringLiteral(" Configurações de Relatório"));
    preparar_dialogo(this);
    definir_icone(this, imgs::ico_qpc);
    // The variables must exist before ux(), which binds the widgets to them while it builds the
    // tabs.
    variaveis();
    ux();
    // Shown before loading, so a box about the file stands over the dialog.
    show();

    // Relatorio gets plain pointers: variaveis_ keeps ownership of the variables, and the widget
    // tree owns the text boxes and the logo label. The maps can be filled only here, after ux()
    // has created the boxes and set frm_img_.
    Relatorio::MapaVariaveis mapa_vars;
    for (const auto& [chave, v] : variaveis_)
        mapa_vars[chave] = v.get();
    Relatorio::MapaTextos mapa_textos(textos_.begin(), textos_.end());
    // The lambda is how Relatorio can close the dialog, which also destroys it. The button
    // handlers dereference relatorio_, so it has to be set before the event loop delivers the
    // first click.
    relatorio_ = std::make_unique<Relatorio>(
        this, std::move(mapa_vars), std::move(mapa_textos), *frm_img_, [this] { close(); },
        pasta_instalacao_);
    relatorio_->carregar_configuracoes();
}

Relatorio_ux::~Relatorio_ux() = default;

void Relatorio_ux::variaveis()
{
    // Each settings key gets a variable that starts with its default, before any saved
    // configuration is loaded. The map owns the variables.
    for (const ChaveConfiguracao& k : chaves_variaveis()) {
        auto v = std::make_unique<VariavelWidget>();
        v->definir(k.padrao);
        variaveis_[k.chave] = std::move(v);
    }
}

void Relatorio_ux::ux()
{
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    // Neither the user nor the window manager resizes it; it follows its
    // contents.
    janela->setSizeConstraint(QLayout::SetFixedSize);

    notebook_ = new QTabWidget(this);
    notebook_->tabBar()->setFont(fonte_glifos(notebook_));
    notebook_->addTab(tab_emissor(), glifo(0xE136) + QStringLiteral(" Emissor"));
    // The same builder makes both text tabs; the family prefix keeps their keys, and so their
    // entries in textos_, apart.
    notebook_->addTab(tab_textos_padroes(FAMILIA_MANOMETRO),
                      glifo(0xE292) + QStringLiteral(" Manômetro de pressão"));
    notebook_->addTab(tab_textos_padroes(FAMILIA_TRANSMISSOR),
                      glifo(0xE292) + QStringLiteral(" Transmissor de pressão"));
    notebook_->addTab(tab_outras_config(), glifo(0xE115) + QStringLiteral(" Outras configurações"));
    notebook_->setCurrentIndex(0);
    janela->addWidget(notebook_);
    ux_botoes(janela);
}

QWidget* Relatorio_ux::tab_emissor()
{
    auto* tab = new QWidget;
    auto* coluna = new QVBoxLayout(tab);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    ux_emissor(coluna);

    // The group has no place in the tab until the line after next adds it to a column with the
    // side margins; the stretch that follows takes the spare height, so the groups stay at the
    // top.
    auto* logo = new QGroupBox(QStringLiteral("Logo"), tab);
    ux_logotipo(logo);
    coluna_com_margens(coluna, margem_lateral, 0, margem_lateral, 20)->addWidget(logo);
    coluna->addStretch(1);
    return tab;
}

void Relatorio_ux::ux_emissor(QVBoxLayout* coluna)
{
    auto* grupo = new QGroupBox(QStringLiteral("Dados do emissor"));
    auto* linhas = new QVBoxLayout(grupo);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(0);
    for (const CampoEmissor& c : campos_emissor) {
        auto* linha = coluna_com_margens(linhas, 20, 10, 20, 10);
        linha->addWidget(new QLabel(texto(c.rotulo), grupo));
        auto* campo = new QLineEdit(grupo);
        campo->setObjectName(c.chave);
        // The binding works through the variable, so nothing else needs to keep a pointer to this
        // line edit.
        ligar(variavel(c.chave), campo);
        linha->addWidget(campo);
    }
    coluna_com_margens(coluna, margem_lateral, 20, margem_lateral, 20)->addWidget(grupo);
}

void Relatorio_ux::ux_logotipo(QGroupBox* grupo)
{
    auto* painel = new QVBoxLayout(grupo);
    auto* area = new QScrollArea(grupo);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A fixed height keeps the window still when a large logo arrives; the
    // pane scrolls instead.
    area->setFixedHeight(180);
    // Created without a parent because setWidget hands it to the scroll area, which owns it from
    // then on. The member is kept for the constructor, which dereferences it when it creates
    // Relatorio.
    frm_img_ = new RotuloImagem;
    frm_img_->setObjectName(QStringLiteral("frm_img"));
    area->setWidget(frm_img_);
    painel->addWidget(area);
    painel->addWidget(separador(grupo));

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    auto* remover = new QPushButton(QStringLiteral("Remover logo"), grupo);
    fazer_link(remover, QStringLiteral("danger"));
    // relatorio_ is still null while the tabs are built. The lambda captures `this` and reads the
    // member at the moment of the click; a copy of the pointer taken here would stay null.
    connect(remover, &QPushButton::clicked, this, [this] { relatorio_->remover_logo(); });
    linha->addWidget(remover);
    linha->addSpacing(10);
    auto* adicionar = new QPushButton(QStringLiteral("+ Adicionar logo"), grupo);
    fazer_link(adicionar, QStringLiteral("primary"));
    connect(adicionar, &QPushButton::clicked, this, [this] { relatorio_->adicionar_logo(); });
    linha->addWidget(adicionar);
    painel->addLayout(linha);
}

QWidget* Relatorio_ux::tab_textos_padroes(const QString& prefixo)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(500);

    auto* conteudo = new QWidget;
    auto* externa = new QVBoxLayout(conteudo);
    externa->setContentsMargins(10, 10, 10, 10);
    externa->setSpacing(0);
    auto* coluna = coluna_com_margens(externa, margem_lateral, 0, margem_lateral, 0);

    // The prefix chooses the heading, and anything other than FAMILIA_MANOMETRO gets the
    // transmitter one. A further family would need its own case here.
    auto* titulo =
        new QLabel(QStringLiteral("Textos Padrões - ") + (prefixo == FAMILIA_MANOMETRO
                                                              ? QStringLiteral("Manômetro")
                                                              : QStringLiteral("Transmissor e outros tipos")),
                   conteudo);
    titulo->setFont(fonte_simbolos(22, true));
    titulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    coluna->addWidget(titulo);
    coluna->addSpacing(10);

    int n = 0;
    for (const QuadroTexto& q : quadros_texto) {
        // `n` counts the boxes already placed. It is 0 at "Procedimento de calibração" and 1 at
        // "Resultados 1"; at "Resultados 2" it is 2, so the mark goes in just before that box.
        if (n++ == quadros_antes_da_tabela) {
            auto* tabela = new QLabel(QStringLiteral("(Tabela)"), conteudo);
            QFont f = QApplication::font();
            f.setPointSize(14);
            tabela->setFont(f);
            tabela->setAlignment(Qt::AlignCenter);
            coluna->addWidget(tabela);
        }
        auto* quadro = new QGroupBox(texto(q.titulo), conteudo);
        auto* dentro = new QVBoxLayout(quadro);
        // The family prefix plus the type, for example FAMILIA_MANOMETRO followed by "proc_txts".
        // The same string is the object name and the key under which Relatorio receives the box.
        const QString chave = prefixo + texto(q.tipo);
        auto* caixa = new CaixaTexto(quadro);
        caixa->setObjectName(chave);
        caixa->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const QFontMetrics fm = caixa->fontMetrics();
        // Frame and document margin lie on both sides of the text: a frame of 1 px and a margin of
        // 4 px add 2 × (1 + 4) = 10 px. Without them the box would show less than the 95 zeros by
        // 10 lines it is sized for.
        const int bordas = 2 * (caixa->frameWidth() + static_cast<int>(caixa->document()->documentMargin()));
        caixa->setFixedSize(fm.horizontalAdvance(QLatin1Char('0')) * 95 + bordas,
                            fm.lineSpacing() * 10 + bordas);
        dentro->addWidget(caixa);
        // The map only refers to the box, whose owner is its group box.
        textos_[chave] = caixa;
        coluna_com_margens(coluna, 0, 5, 0, 5)->addWidget(quadro);
    }
    // The layout is complete by now, which the size hint read below depends on. The scroll area
    // takes ownership of the content.
    area->setWidget(conteudo);
    // As wide as the column, so only the height scrolls.
    area->setMinimumWidth(conteudo->sizeHint().width() + area->verticalScrollBar()->sizeHint().width() +
                          2 * area->frameWidth());
    return area;
}

QWidget* Relatorio_ux::tab_outras_config()
{
    auto* tab = new QWidget;
    auto* coluna = new QVBoxLayout(tab);
    coluna->setContentsMargins(0, 10, 0, 10);
    coluna->setSpacing(10);
    ux_titulo(coluna);
    ux_pasta(coluna);
    ux_mostrar(coluna);
    ux_itens_iso17025(coluna);
    coluna->addStretch(1);
    return tab;
}

void Relatorio_ux::ux_titulo(QVBoxLayout* coluna)
{
    auto* grupo = new QGroupBox(QStringLiteral("Título"));
    auto* linha = new QHBoxLayout(grupo);
    linha->setContentsMargins(20, 10, 20, 10);
    linha->setSpacing(0);

    linha->addSpacing(20);
    linha->addWidget(new QLabel(QStringLiteral("Texto:"), grupo));
    linha->addSpacing(5);
    auto* titulo = new QComboBox(grupo);
    titulo->setObjectName(QStringLiteral("titulo_txt"));
    titulo->setEditable(true);
    // Pressing Enter on a typed title does not add it to the list, which keeps its two
    // suggestions.
    titulo->setInsertPolicy(QComboBox::NoInsert);
    // The title is exactly what was typed: an inline completion would turn a
    // typed "Relatório" into "Relatório de Calibração" on the certificate.
    titulo->setCompleter(nullptr);
    titulo->addItems(
        {QStringLiteral("Certificado de Calibração"), QStringLiteral("Relatório de Calibração")});
    titulo->setFixedWidth(largura_caracteres(titulo, 40));
    // Bound after the items are in: Qt selects the first item added to an empty combo box, and a
    // binding made earlier could carry that selection into the variable.
    ligar_texto(variavel(QStringLiteral("titulo_txt")), titulo);
    linha->addWidget(titulo);

    linha->addSpacing(10);
    linha->addWidget(new QLabel(QStringLiteral("Tamanho:"), grupo));
    linha->addSpacing(5);
    auto* tamanho = new QComboBox(grupo);
    tamanho->setObjectName(QStringLiteral("tam_txt"));
    // The list is filled before the binding below for the same reason as the title's: the
    // automatic selection of 16 happens while nothing is bound yet.
    for (const int t : tamanhos_titulo)
        tamanho->addItem(QString::number(t));
    tamanho->setFixedWidth(largura_caracteres(tamanho, 8));
    ligar_inteiro(variavel(QStringLiteral("tam_txt")), tamanho);
    linha->addWidget(tamanho);
    linha->addStretch(1);

    coluna_com_margens(coluna, margem_lateral, 0, margem_lateral, 0)->addWidget(grupo);
}

void Relatorio_ux::ux_pasta(QVBoxLayout* coluna)
{
    auto* grupo = new QGroupBox(QStringLiteral("Pasta de Relatórios"));
    auto* dentro = new QVBoxLayout(grupo);
    dentro->setContentsMargins(20, 5, 20, 5);
    dentro->setSpacing(0);

    auto* perguntar = new Interruptor(QStringLiteral("Perguntar onde salvar cada relatório emitido"), grupo);
    perguntar->setObjectName(flag_relatorio::chk_pasta);
    definir_papel(perguntar, QStringLiteral("success"));
    ligar(variavel(flag_relatorio::chk_pasta), perguntar);
    auto* linha_perguntar = coluna_com_margens(dentro, 20, 20, 0, 10);
    linha_perguntar->addWidget(perguntar, 0, Qt::AlignLeft);

    auto* local = new QLabel(QStringLiteral("Local"), grupo);
    coluna_com_margens(dentro, 20, 0, 0, 0)->addWidget(local);

    auto* linha = new QHBoxLayout;
    linha->setSpacing(0);
    linha->addSpacing(20);
    auto* pasta = new QLineEdit(grupo);
    pasta->setObjectName(QStringLiteral("pasta"));
    // The path cannot be typed; "Alterar" hands the choice of a folder to Relatorio, and the field
    // shows the variable it is bound to.
    pasta->setReadOnly(true);
    pasta->setFixedWidth(largura_caracteres(pasta, 60));
    ligar(variavel(QStringLiteral("pasta")), pasta);
    linha->addWidget(pasta);
    linha->addSpacing(10);
    auto* alterar = new QPushButton(QStringLiteral("Alterar"), grupo);
    connect(alterar, &QPushButton::clicked, this, [this] { relatorio_->selecionar_diretorio(); });
    linha->addWidget(alterar);
    linha->addSpacing(10);
    linha->addStretch(1);
    dentro->addLayout(linha);

    coluna_com_margens(coluna, margem_lateral, 0, margem_lateral, 0)->addWidget(grupo);
}

void Relatorio_ux::ux_mostrar(QVBoxLayout* coluna)
{
    auto* grupo = new QGroupBox(QStringLiteral("Mostrar no Certificado"));
    auto* dentro = new QVBoxLayout(grupo);
    dentro->setContentsMargins(20, 10, 20, 10);

    auto* area = new QScrollArea(grupo);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* grade_w = new QWidget;
    auto* grade = new QGridLayout(grade_w);
    // 20 px at the sides and 10 px above and below every check button.
    grade->setContentsMargins(20, 10, 20, 10);
    grade->setHorizontalSpacing(40);
    grade->setVerticalSpacing(20);
    // The positions come ready from marcas_certificado(), so a new labelled flag appears here
    // without a change to this method.
    for (const PosicaoMarca& m : marcas_certificado()) {
        auto* marca = new QCheckBox(rotulo_flag(m.flag), grade_w);
        marca->setObjectName(m.flag);
        ligar(variavel(m.flag), marca);
        grade->addWidget(marca, m.linha, m.coluna, Qt::AlignLeft);
    }
    area->setWidget(grade_w);
    // Read after the loop, because the height comes from the filled grid. The area is as tall as
    // its content, so a further row of boxes makes the dialog taller. The frame term is zero while
    // the area has no frame, and keeps the sum right if one is set.
    area->setFixedSize(800, grade_w->sizeHint().height() + 2 * area->frameWidth());
    dentro->addWidget(area);

    coluna_com_margens(coluna, margem_lateral, 0, margem_lateral, 0)->addWidget(grupo);
}

void Relatorio_ux::ux_itens_iso17025(QVBoxLayout* coluna)
{
    // What the standard asks a certificate to state beyond the grid above,
    // each on its own; an older config.json has them all off.
    auto* grupo = new QGroupBox(QStringLiteral("Itens da ISO/IEC 17025"));
    grupo->setObjectName(QStringLiteral("itens_iso17025"));
    auto* grade = new QGridLayout(grupo);
    grade->setContentsMargins(40, 10, 40, 10);
    grade->setHorizontalSpacing(40);
    grade->setVerticalSpacing(10);
    // Counts the boxes placed, not the flags walked, so skipped flags leave no gaps. The fourth
    // box has i = 3 and lands in row 3 / 3 = 1, column 3 % 3 = 0.
    int i = 0;
    for (const FlagRelatorio& f : flags_relatorio) {
        if (!f.iso17025)
            continue;
        auto* marca = new QCheckBox(QString::fromUtf8(f.rotulo), grupo);
        marca->setObjectName(f.chave);
        ligar(variavel(f.chave), marca);
        grade->addWidget(marca, i / colunas_marcas, i % colunas_marcas, Qt::AlignLeft);
        ++i;
    }
    coluna_com_margens(coluna, margem_lateral, 0, margem_lateral, 10)->addWidget(grupo);
}

void Relatorio_ux::ux_botoes(QVBoxLayout* janela)
{
    janela->addWidget(separador(this));
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(margem_lateral, 15, margem_lateral, 15);
    linha->setSpacing(0);
    linha->addStretch(1);

    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    fazer_contorno(sair, QStringLiteral("danger"));
    // Closes without calling salvar_configuracoes(), and the dialog is destroyed with it.
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    linha->addWidget(sair);
    linha->addSpacing(2);

    auto* salvar = new QPushButton(glifo(0xE105) + QStringLiteral(" Salvar"), this);
    salvar->setFont(fonte_glifos(salvar));
    fazer_contorno(salvar, QStringLiteral("success"));
    connect(salvar, &QPushButton::clicked, this, [this] { relatorio_->salvar_configuracoes(); });
    linha->addWidget(salvar);
    janela->addLayout(linha);
}

Relatorio_ux* abrir_configuracoes_relatorio(QWidget* janela_principal)
{
    // The parent is the top-level window even when a widget inside it is passed; with null the
    // dialog has no parent. The constructor already shows the dialog, and the pointer returned is
    // valid until it closes.
    return new Relatorio_ux(janela_principal ? janela_principal->window() : nullptr);
}

} // namespace qpc
