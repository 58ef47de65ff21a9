/*
 * Edits an uncertainty budget in a table and previews what it gives for each row of results. The
 * constructor builds the widgets, loads the session's components through adicionar and then calls
 * atualizar. From there the table is the working copy: an edit leads to atualizar, which reads it
 * back through editado, lists the problems, enables the buttons and refills the preview. The
 * session receives the budget when Aplicar or OK is clicked, so closing by Cancelar leaves it as
 * it was. montando_ holds the recomputation back while a row has cells still missing.
 */
#include "app/incerteza_ux.h"

#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "core/orcamento_sessao.h"
#include "widgets/util_ux.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qpc {

namespace {

// The order matters: ux() creates one add button per entry in this order, and botao_adicionar uses
// the position here as the index into adicionar_.
const EspecieComponente especies[] = {EspecieComponente::padrao, EspecieComponente::resolucao,
                                      EspecieComponente::repetibilidade, EspecieComponente::histerese,
                                      EspecieComponente::outra};

// The distributions a kind may take; one means it is fixed.
std::vector<Distribuicao> distribuicoes(EspecieComponente e)
{
    // The first distribution of a list is also the fallback: adicionar selects it when the
    // component holds one its kind does not allow.
    switch (e) {
    case EspecieComponente::padrao:
        return {Distribuicao::normal, Distribuicao::retangular};
    case EspecieComponente::outra:
        return {Distribuicao::normal, Distribuicao::retangular, Distribuicao::triangular, Distribuicao::em_u};
    case EspecieComponente::repetibilidade:
        return {Distribuicao::normal};
    default:
        return {Distribuicao::retangular};
    }
}

// Shared by adicionar and editado, which must agree: the first puts a locked dash in an unused
// cell, the second reads that cell as empty text instead of taking the dash for a value.
bool coluna_usada(EspecieComponente e, int coluna)
{
    using C = Incerteza_ux;
    switch (coluna) {
    case C::col_percentual:
    case C::col_k:
        return e == EspecieComponente::padrao || e == EspecieComponente::outra;
    case C::col_n:
    case C::col_m:
        return e == EspecieComponente::repetibilidade;
    case C::col_nu:
        return e != EspecieComponente::repetibilidade;
    // Valor, the sensitivity coefficient and the rows apply to every kind.
    default:
        return true;
    }
}

QString dica_valor(EspecieComponente e)
{
    switch (e) {
    case EspecieComponente::padrao:
        return QStringLiteral("Normal: a incerteza expandida U do certificado do padrão, com o seu k.\n"
                              "Retangular: o limite de exatidão ±a do padrão.\n"
                              "Com \"% da leitura\", o valor soma-se ao percentual do Padrão de cada linha.");
    case EspecieComponente::resolucao:
        return QStringLiteral("A resolução r do instrumento: u = r/√12. Vazio: a Resolução do registro.");
    case EspecieComponente::repetibilidade:
        return QStringLiteral("O desvio padrão experimental s de n leituras: u = s/√m, ν = n − 1.");
    case EspecieComponente::histerese:
        return QStringLiteral("A maior diferença h entre as leituras subindo e descendo: u = h/√12.");
    case EspecieComponente::outra:
        return QStringLiteral(
            "A meia-largura (retangular, triangular, em U) ou o valor com o seu k (normal).");
    }
    // Reached by a kind the switch does not list; its Valor cell then has an empty tip.
    return {};
}

// Turns typed text into the form the budget keeps: " 0,05 " becomes "0.05". Every comma is
// replaced, so thousands separators are not understood: "1.234,5" becomes "1.234.5".
QString com_ponto(const QString& t)
{
    return QString(t).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
}

QString com_virgula(const QString& t)
{
    return QString(t).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Four significant digits, with an exponent for very small or large values: 0.0123456 gives
// "0,01235" and 0.00001234 gives "1,234e-05".
QString numero(double v)
{
    return com_virgula(QString::number(v, 'g', 4));
}

// The item has no owner until setItem hands it to a table.
QTableWidgetItem* item(const QString& texto, bool editavel)
{
    auto* i = new QTableWidgetItem(texto);
    i->setTextAlignment(Qt::AlignCenter);
    if (!editavel)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

} // namespace

// The session, the record and the results are kept as references, so all three must outlive the
// window.
Incerteza_ux::Incerteza_ux(QWidget* pai, OrcamentoSessao& sessao, const FichaCalibracao& ficha,
                           const ModeloResultados& resultados)
    : QWidget(pai, Qt::Dialog), sessao_(sessao), ficha_(ficha), resultados_(resultados)
{
    // Closing destroys the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    preparar_dialogo(this);
    setWindowTitle(QStringLiteral("Incerteza de medição"));
    ux();
    // adicionar puts back the value it found, so with the flag already set no row triggers a
    // recomputation; the single atualizar below covers them all.
    montando_ = true;
    for (const ComponenteIncerteza& c : sessao_.orcamento().componentes)
        adicionar(c);
    montando_ = false;
    atualizar();
    show();
}

// Has to run before any row is added, since adicionar and atualizar use the tables, labels and
// buttons created here without checking them.
void Incerteza_ux::ux()
{
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(10, 10, 10, 10);

    auto* grupo = new QGroupBox(QStringLiteral("Componentes"), this);
    auto* g = new QVBoxLayout(grupo);
    componentes_ = new QTableWidget(0, numero_colunas, grupo);
    // The labels follow the order of Coluna; a column added to the enum needs its label at the
    // same position.
    componentes_->setHorizontalHeaderLabels({"Componente", "Espécie", "Tipo", "Distribuição", "Valor",
                                             "% da leitura", "k", "n", "m", "ν", "Coef. sensib.", "Linhas"});
    componentes_->verticalHeader()->setVisible(false);
    componentes_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    componentes_->horizontalHeader()->setSectionResizeMode(col_nome, QHeaderView::Stretch);
    componentes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    componentes_->setMinimumHeight(180);
    g->addWidget(componentes_);
    auto* botoes = new QHBoxLayout;
    for (EspecieComponente e : especies) {
        auto* b = new QPushButton(QStringLiteral("+ ") + nome_especie(e), grupo);
        fazer_link(b);
        // The kind is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, e] { adicionar(componente_padrao(e)); });
        botoes->addWidget(b);
        adicionar_.push_back(b);
    }
    botoes->addStretch(1);
    remover_ = new QPushButton(QStringLiteral("Remover selecionadas"), grupo);
    fazer_link(remover_, QStringLiteral("danger"));
    connect(remover_, &QPushButton::clicked, this, [this] {
        // The row numbers are copied before anything is removed, as a removal shifts the rows and
        // the model's indexes with them.
        const auto selecao = componentes_->selectionModel()->selectedRows();
        QList<int> linhas;
        for (const QModelIndex& i : selecao)
            linhas << i.row();
        // Removed from the bottom up so the remaining numbers stay right. For rows 1 and 3,
        // removing 1 first would turn the old row 3 into row 2, and the next removal would take
        // the wrong one.
        std::sort(linhas.begin(), linhas.end(), std::greater<int>());
        for (int l : linhas)
            componentes_->removeRow(l);
        // Removing rows emits no itemChanged, so the recomputation is asked for here.
        atualizar();
    });
    botoes->addWidget(remover_);
    g->addLayout(botoes);
    resolucao_ = new QLabel(grupo);
    g->addWidget(resolucao_);
    janela->addWidget(grupo, 1);

    auto* grupo_linhas = new QGroupBox(QStringLiteral("Resultado por linha"), this);
    auto* gl = new QVBoxLayout(grupo_linhas);
    linhas_ = new QTableWidget(0, 8, grupo_linhas);
    linhas_->setHorizontalHeaderLabels(
        {"Linha", "Padrão", "u_c", "ν_eff", "k", "U", "Incerteza na tabela", "Observação"});
    linhas_->verticalHeader()->setVisible(false);
    linhas_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    linhas_->horizontalHeader()->setStretchLastSection(true);
    linhas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linhas_->setMinimumHeight(180);
    gl->addWidget(linhas_);
    janela->addWidget(grupo_linhas, 1);

    problemas_ = new QLabel(this);
    problemas_->setWordWrap(true);
    problemas_->setProperty("papel", "danger");
    janela->addWidget(problemas_);

    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    aplicar_ = new QPushButton(QStringLiteral("Aplicar"), this);
    aplicar_->setToolTip(QStringLiteral("Guarda o orçamento e preenche a Incerteza das linhas"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setToolTip(QStringLiteral("Guarda o orçamento e fecha, sem mexer na tabela"));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    fazer_contorno(aplicar_, QStringLiteral("success"));
    fazer_contorno(ok_, QStringLiteral("primary"));
    fazer_contorno(cancelar_, QStringLiteral("danger"));
    fim->addWidget(aplicar_);
    fim->addWidget(ok_);
    fim->addWidget(cancelar_);
    janela->addLayout(fim);

    connect(aplicar_, &QPushButton::clicked, this, [this] {
        // The session must hold the edited budget before it applies it. The refresh afterwards
        // shows the Incerteza values now in the results table.
        sessao_.definir(editado());
        sessao_.aplicar();
        atualizar();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        sessao_.definir(editado());
        close();
    });
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
    // Covers the cells that are items. The combo boxes are cell widgets, which do not emit this
    // signal, so adicionar connects each one itself. Without the guard, the first setItem of a new
    // row would reach editado while the row's other cells are still null.
    connect(componentes_, &QTableWidget::itemChanged, this, [this] {
        if (!montando_)
            atualizar();
    });
    resize(1000, 620);
}

// Null for a kind that has no button.
QPushButton* Incerteza_ux::botao_adicionar(EspecieComponente especie) const
{
    for (size_t i = 0; i < std::size(especies); ++i)
        if (especies[i] == especie)
            return adicionar_[i];
    return nullptr;
}

// Null where the cell holds an item instead of a combo box; editado relies on this to tell a fixed
// distribution from a chosen one.
QComboBox* Incerteza_ux::combo(int linha, int coluna) const
{
    return qobject_cast<QComboBox*>(componentes_->cellWidget(linha, coluna));
}

// Appends one complete row for the component. Every column must end up with an item or a combo
// box, because editado reads them back without testing for null.
void Incerteza_ux::adicionar(const ComponenteIncerteza& c)
{
    // Saved rather than assumed false, since the constructor calls this with the flag already set.
    const bool antes = montando_;
    montando_ = true;
    const int l = componentes_->rowCount();
    componentes_->insertRow(l);
    componentes_->setItem(l, col_nome, item(c.nome, true));
    auto* especie = item(nome_especie(c.especie), false);
    // The enum value travels with the item, so editado never has to parse the displayed name.
    especie->setData(Qt::UserRole, static_cast<int>(c.especie));
    componentes_->setItem(l, col_especie, especie);

    auto* tipo = new QComboBox(componentes_);
    tipo->addItems({"A", "B"});
    // Anything other than 'A' is shown, and later read back, as B.
    tipo->setCurrentIndex(c.tipo == 'A' ? 0 : 1);
    componentes_->setCellWidget(l, col_tipo, tipo);
    // Connected after the index is set: atualizar does not look at montando_, so filling the box
    // with the signal connected would recompute on an unfinished row.
    connect(tipo, &QComboBox::currentIndexChanged, this, &Incerteza_ux::atualizar);

    const auto possiveis = distribuicoes(c.especie);
    if (possiveis.size() > 1) {
        auto* d = new QComboBox(componentes_);
        for (Distribuicao x : possiveis)
            d->addItem(nome_distribuicao(x), static_cast<int>(x));
        // findData gives -1 for a distribution this kind does not offer, and max turns that into
        // 0, the first of the list.
        d->setCurrentIndex(std::max(0, d->findData(static_cast<int>(c.distribuicao))));
        componentes_->setCellWidget(l, col_distribuicao, d);
        connect(d, &QComboBox::currentIndexChanged, this, &Incerteza_ux::atualizar);
    } else {
        // With one possible distribution the cell is a locked item, and the component's own value
        // is replaced by that one.
        auto* d = item(nome_distribuicao(possiveis[0]), false);
        d->setData(Qt::UserRole, static_cast<int>(possiveis[0]));
        componentes_->setItem(l, col_distribuicao, d);
    }
    const std::pair<int, QString> textos[] = {
        {col_valor, c.valor},
        {col_percentual, c.percentual},
        {col_k, c.k},
        {col_n, c.n},
        {col_m, c.m},
        {col_nu, c.nu},
        {col_coeficiente, c.coeficiente},
        {col_linhas, texto_linhas(c.linhas)},
    };
    for (const auto& [coluna, texto] : textos) {
        const bool usada = coluna_usada(c.especie, coluna);
        // The budget keeps a decimal point and the table shows a comma; com_ponto reverses this
        // when the cell is read.
        auto* i = item(usada ? com_virgula(texto) : QStringLiteral("—"), usada);
        if (coluna == col_valor)
            i->setToolTip(dica_valor(c.especie));
        else if (coluna == col_nu)
            i->setToolTip(QStringLiteral("Graus de liberdade; vazio: infinitos"));
        else if (coluna == col_coeficiente)
            i->setToolTip(QStringLiteral("Coeficiente de sensibilidade; vazio: 1"));
        else if (coluna == col_linhas)
            i->setToolTip(
                QStringLiteral("As linhas da tabela a que se aplica, como \"1-3, 5\"; vazio: todas"));
        componentes_->setItem(l, coluna, i);
    }
    // A row added by a button recomputes here, once it is whole; during the constructor's load
    // this stays silent.
    montando_ = antes;
    if (!montando_)
        atualizar();
}

// Yields one component per table row, in the same order, which atualizar uses to match problems to
// rows. Texts are passed on as typed apart from the decimal sign and outer spaces; no number is
// checked here.
OrcamentoIncerteza Incerteza_ux::editado() const
{
    OrcamentoIncerteza o;
    for (int l = 0; l < componentes_->rowCount(); ++l) {
        ComponenteIncerteza c;
        c.especie =
            static_cast<EspecieComponente>(componentes_->item(l, col_especie)->data(Qt::UserRole).toInt());
        c.nome = componentes_->item(l, col_nome)->text().trimmed();
        c.tipo = combo(l, col_tipo)->currentIndex() == 0 ? 'A' : 'B';
        if (QComboBox* d = combo(l, col_distribuicao))
            c.distribuicao = static_cast<Distribuicao>(d->currentData().toInt());
        else
            c.distribuicao = static_cast<Distribuicao>(
                componentes_->item(l, col_distribuicao)->data(Qt::UserRole).toInt());
        const auto texto = [&](int coluna) {
            return coluna_usada(c.especie, coluna) ? com_ponto(componentes_->item(l, coluna)->text())
                                                   : QString();
        };
        c.valor = texto(col_valor);
        c.percentual = texto(col_percentual);
        c.k = texto(col_k);
        c.n = texto(col_n);
        c.m = texto(col_m);
        c.nu = texto(col_nu);
        c.coeficiente = texto(col_coeficiente);
        // The result is dropped on purpose of this method's simple return: an unreadable list
        // comes out empty, which would mean every row. atualizar parses the cell again to report
        // it and disables Aplicar and OK meanwhile.
        ler_linhas(componentes_->item(l, col_linhas)->text(), c.linhas);
        o.componentes.push_back(std::move(c));
    }
    return o;
}

// The output is sorted and without duplicates whatever the typing order: "5, 1-3, 2" gives {1, 2,
// 3, 5}. On failure it is left empty, not half filled.
bool Incerteza_ux::ler_linhas(const QString& texto, std::vector<int>& linhas)
{
    linhas.clear();
    static const QRegularExpression separador(QStringLiteral("[,;\\s]+"));
    static const QRegularExpression intervalo(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    QString t = texto.trimmed();
    // Joins ranges before the split on spaces: "1 a 3, 5" and "1 - 3, 5" both become "1-3, 5".
    // Otherwise the lone "a" or "-" would be a part of its own and the text would be refused.
    t.replace(QRegularExpression(QStringLiteral("\\s*(-|\\ba\\b)\\s*")), QStringLiteral("-"));
    for (const QString& parte : t.split(separador, Qt::SkipEmptyParts)) {
        const auto m = intervalo.match(parte);
        if (!m.hasMatch()) {
            linhas.clear();
            return false;
        }
        const int de = m.captured(1).toInt();
        const int ate = m.captured(2).isEmpty() ? de : m.captured(2).toInt();
        // toInt gives 0 for a number too large for int, so an overflow in either end is refused
        // here too. The width limit keeps a mistyped range from filling memory: 1-100001 still
        // passes, 1-100002 does not.
        if (de < 1 || ate < de || ate - de > 100000) {
            linhas.clear();
            return false;
        }
        for (int i = de; i <= ate; ++i)
            if (std::find(linhas.begin(), linhas.end(), i) == linhas.end())
                linhas.push_back(i);
    }
    std::sort(linhas.begin(), linhas.end());
    return true;
}

// Expects the list sorted and without duplicates, as ler_linhas leaves it. For {1, 2, 3, 5} the
// first run stretches from index 0 to 2 and gives "1-3", then index 3 stands alone as "5". An
// empty list gives empty text.
QString Incerteza_ux::texto_linhas(const std::vector<int>& linhas)
{
    QStringList partes;
    for (size_t i = 0; i < linhas.size();) {
        size_t j = i;
        while (j + 1 < linhas.size() && linhas[j + 1] == linhas[j] + 1)
            ++j;
        partes << (j == i ? QString::number(linhas[i])
                          : QStringLiteral("%1-%2").arg(linhas[i]).arg(linhas[j]));
        i = j + 1;
    }
    return partes.join(QStringLiteral(", "));
}

// Recomputes everything from the table on each edit. It writes to the labels, the buttons and the
// preview but not to the components' table, so it does not trigger itself.
void Incerteza_ux::atualizar()
{
    const OrcamentoIncerteza o = editado();
    QStringList problemas;
    for (int l = 0; l < componentes_->rowCount(); ++l) {
        std::vector<int> linhas;
        if (!ler_linhas(componentes_->item(l, col_linhas)->text(), linhas))
            problemas << QStringLiteral("%1: as linhas \"%2\" não se leem (use, por exemplo, \"1-3, 5\").")
                             .arg(o.componentes[static_cast<size_t>(l)].nome,
                                  componentes_->item(l, col_linhas)->text());
    }
    // The row count is passed along so a component can be checked against the results that exist.
    for (const ComponenteIncerteza& c : o.componentes)
        problemas << problemas_componente(c, resultados_.numero_linhas());
    problemas_->setText(problemas.join(QLatin1Char('\n')));
    // An empty budget can be kept with OK but not applied.
    aplicar_->setEnabled(problemas.isEmpty() && !o.componentes.empty());
    ok_->setEnabled(problemas.isEmpty());

    const QString unidade = ficha_.valor(chave_ficha::unidade);
    const QString resolucao = ficha_.valor(chave_ficha::resolucao);
    resolucao_->setText(
        QStringLiteral("Resolução do registro: %1%2")
            .arg(resolucao.trimmed().isEmpty() ? QStringLiteral("(vazia)") : resolucao,
                 unidade.isEmpty() ? QString() : QStringLiteral("; unidade da calibração: ") + unidade));

    const Matriz matriz = resultados_.matriz();
    // Runs even while problems are listed; a row without a result shows its motivo instead of
    // numbers.
    const std::vector<IncertezaLinha> r = calcular_incerteza(o, matriz, resolucao, unidade);
    linhas_->setRowCount(static_cast<int>(r.size()));
    // Result i is paired with matriz[i] and with row i of the results, so there must be one result
    // per matrix row, in the same order.
    for (size_t i = 0; i < r.size(); ++i) {
        const int l = static_cast<int>(i);
        const QString na_tabela = resultados_.texto(l, OrcamentoSessao::coluna_incerteza);
        QString observacao = r[i].motivo;
        // A table value that differs from the budget's takes the place of the motivo in this
        // column.
        if (incerteza_sobrescrita(na_tabela, r[i]))
            observacao = QStringLiteral("A Incerteza da tabela difere do orçamento.");
        // Same order as the header labels set in ux(). k is kept in hundredths, so 200 is shown as
        // "2,00", and infinite degrees of freedom appear as "∞".
        const QString campos[] = {
            QString::number(l + 1),
            com_virgula(matriz[i].empty() ? QString() : matriz[i][0].texto),
            r[i].calculada ? numero(r[i].u_c) : QString(),
            r[i].calculada
                ? (std::isinf(r[i].nu_efetivo) ? QStringLiteral("∞")
                                               : com_virgula(QString::number(r[i].nu_efetivo, 'f', 1)))
                : QString(),
            r[i].calculada ? com_virgula(QString::number(r[i].k_centesimos / 100.0, 'f', 2)) : QString(),
            com_virgula(r[i].texto),
            com_virgula(na_tabela),
            observacao,
        };
        // setItem deletes the item it replaces, so refilling the rows does not pile items up.
        for (int c = 0; c < 8; ++c)
            linhas_->setItem(l, c, item(campos[c], false));
    }
}

// The constructor shows the window, so the caller need not. The returned pointer is valid until
// the window closes, and the dialog is parented to the top-level window even when given an inner
// widget.
Incerteza_ux* abrir_incerteza(QWidget* janela_principal, OrcamentoSessao& sessao,
                              const FichaCalibracao& ficha, const ModeloResultados& resultados)
{
    return new Incerteza_ux(janela_principal ? janela_principal->window() : nullptr, sessao, ficha,
                            resultados);
}

} // namespace qpc
