/*
 * Builds a window that edits a copy of the session's conformity setting and shows, at each edit,
 * the statement and chart it would give. The stored setting enters the fields through preencher
 * and comes back through editada, which atualizar passes to the evaluation along with the results
 * matrix and two record values. The session's setting is replaced only when OK is clicked. The
 * widgets must exist before they are filled, so ux runs first. The session, record and results are
 * held by reference and must outlive the window.
 */
#include "app/conformidade_ux.h"

#include "app/grafico_conformidade_ux.h"
#include "core/campos_ficha.h"
#include "core/conformidade_sessao.h"
#include "core/ficha_calibracao.h"
#include "core/grafico_conformidade.h"
#include "core/modelo_resultados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qpc {

namespace {

// The order here is the order on screen. The enum value travels as item data, so rows can be moved
// without changing what editada reads. A value without a row makes findData return -1, which
// leaves the combo box with no selection, and editada then reads its data as 0.
const std::pair<FormaTolerancia, const char*> formas[] = {
    {FormaTolerancia::valor, "± valor na unidade"},
    {FormaTolerancia::percentual_leitura, "± % da leitura (valor do Padrão)"},
    {FormaTolerancia::percentual_faixa, "± % da faixa (Faixa de Indicação)"},
    {FormaTolerancia::valor_mais_percentual, "± (valor + % da leitura)"},
};

const std::pair<RegraDecisao, const char*> regras[] = {
    {RegraDecisao::aceitacao_simples, "Aceitação simples"},
    {RegraDecisao::banda_guarda_u, "Banda de guarda w = U"},
    {RegraDecisao::banda_guarda_r, "Banda de guarda w = r·U"},
    {RegraDecisao::nao_binaria, "Não binária (ILAC-G8 4.2.3)"},
};

// Numbers are kept as the file keeps them, "." as decimal point.
QString como_guardado(const QString& digitado)
{
    // Nothing checks that the text is a number: " 0,5 " becomes "0.5", while "abc" stays "abc".
    return QString(digitado.trimmed()).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString como_mostrado(const QString& guardado)
{
    // The copy is what replace changes; the stored "0.5" stays as it is while the field shows
    // "0,5".
    return QString(guardado).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

Conformidade_ux::Conformidade_ux(QWidget* pai, ConformidadeSessao& sessao, const FichaCalibracao& ficha,
                                 const ModeloResultados& resultados, const DefinicaoTema& tema)
    : QWidget(pai, Qt::Dialog), sessao_(sessao), ficha_(ficha), resultados_(resultados), tema_(tema)
{
    // Both buttons end in close(), which with this attribute also frees the object, so a pointer
    // kept by the caller must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    preparar_dialogo(this);
    setWindowTitle(QStringLiteral("Conformidade"));
    ux();
    // From here on the setters fire the signals connected in ux, so atualizar can run while the
    // fields are only partly filled. That is harmless to the setting, since atualizar redraws and
    // stores nothing.
    solicitada_->setChecked(sessao_.configuracao().has_value());
    preencher(sessao_.configuracao().value_or(ConfiguracaoConformidade{}));
    // A setter that leaves its widget unchanged emits no signal, so the first summary and chart
    // need this explicit call.
    atualizar();
    show();
}

void Conformidade_ux::ux()
{
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(10, 10, 10, 10);
    solicitada_ = new QCheckBox(QStringLiteral("Declarar a conformidade no certificado"), this);
    janela->addWidget(solicitada_);

    auto* grupo = new QGroupBox(QStringLiteral("Tolerância e regra de decisão"), this);
    auto* f = new QFormLayout(grupo);
    forma_ = new QComboBox(grupo);
    for (const auto& [v, texto] : formas)
        forma_->addItem(QString::fromUtf8(texto), static_cast<int>(v));
    f->addRow(QStringLiteral("Tolerância:"), forma_);
    valor_ = new QLineEdit(grupo);
    percentual_ = new QLineEdit(grupo);
    f->addRow(QStringLiteral("Valor:"), valor_);
    f->addRow(QStringLiteral("%:"), percentual_);
    assimetrica_ =
        new QCheckBox(QStringLiteral("Limites assimétricos (os campos acima são o limite superior)"), grupo);
    f->addRow(assimetrica_);
    valor_inferior_ = new QLineEdit(grupo);
    percentual_inferior_ = new QLineEdit(grupo);
    f->addRow(QStringLiteral("Valor, limite inferior:"), valor_inferior_);
    f->addRow(QStringLiteral("%, limite inferior:"), percentual_inferior_);
    regra_ = new QComboBox(grupo);
    for (const auto& [v, texto] : regras)
        regra_->addItem(QString::fromUtf8(texto), static_cast<int>(v));
    f->addRow(QStringLiteral("Regra de decisão:"), regra_);
    fator_r_ = new QLineEdit(grupo);
    f->addRow(QStringLiteral("r:"), fator_r_);
    especificacao_ = new QLineEdit(grupo);
    especificacao_->setPlaceholderText(QStringLiteral("por exemplo, classe A4 da norma …"));
    f->addRow(QStringLiteral("Especificação:"), especificacao_);
    janela->addWidget(grupo);

    resumo_ = new QLabel(this);
    resumo_->setWordWrap(true);
    janela->addWidget(resumo_);
    grafico_ = new GraficoConformidade_ux(tema_, this);
    // The stretch of 1 gives the chart the spare height when the window grows.
    janela->addWidget(grafico_, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    fazer_contorno(cancelar_, QStringLiteral("danger"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    fazer_contorno(ok_, QStringLiteral("success"));
    botoes->addWidget(cancelar_);
    botoes->addWidget(ok_);
    janela->addLayout(botoes);

    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The fields are read at the click, before close() starts the window's end. With the box
        // unchecked the session gets nullopt, and whatever was typed is dropped.
        sessao_.definir(solicitada_->isChecked() ? std::optional(editada()) : std::nullopt);
        close();
    });
    // Connected last because atualizar uses nearly every widget, the summary and the chart
    // included. Adding the first item to a combo box already moves its index from -1 to 0, so an
    // earlier connection would call atualizar while some of these pointers are still null.
    for (QLineEdit* e :
         {valor_, percentual_, valor_inferior_, percentual_inferior_, fator_r_, especificacao_})
        connect(e, &QLineEdit::textChanged, this, &Conformidade_ux::atualizar);
    for (QComboBox* c : {forma_, regra_})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &Conformidade_ux::atualizar);
    for (QCheckBox* c : {solicitada_, assimetrica_})
        connect(c, &QCheckBox::toggled, this, &Conformidade_ux::atualizar);
}

void Conformidade_ux::preencher(const ConfiguracaoConformidade& c)
{
    // Looked up by item data as int, the same type ux stored, so the row's position does not
    // matter.
    forma_->setCurrentIndex(forma_->findData(static_cast<int>(c.forma)));
    valor_->setText(como_mostrado(c.valor));
    percentual_->setText(como_mostrado(c.percentual));
    assimetrica_->setChecked(c.assimetrica);
    valor_inferior_->setText(como_mostrado(c.valor_inferior));
    percentual_inferior_->setText(como_mostrado(c.percentual_inferior));
    regra_->setCurrentIndex(regra_->findData(static_cast<int>(c.regra)));
    fator_r_->setText(como_mostrado(c.fator_r));
    especificacao_->setText(c.especificacao);
}

// Disabled fields are read too, so a percentage typed before switching to a plain value is kept in
// the setting and is still there when the form is switched back.
ConfiguracaoConformidade Conformidade_ux::editada() const
{
    ConfiguracaoConformidade c;
    c.forma = static_cast<FormaTolerancia>(forma_->currentData().toInt());
    c.valor = como_guardado(valor_->text());
    c.percentual = como_guardado(percentual_->text());
    c.assimetrica = assimetrica_->isChecked();
    c.valor_inferior = como_guardado(valor_inferior_->text());
    c.percentual_inferior = como_guardado(percentual_inferior_->text());
    c.regra = static_cast<RegraDecisao>(regra_->currentData().toInt());
    c.fator_r = como_guardado(fator_r_->text());
    c.especificacao = especificacao_->text().trimmed();
    return c;
}

// Recomputes everything from the fields on each edit. It changes no field's text, index or check
// mark, only whether it is enabled, so it does not trigger itself.
void Conformidade_ux::atualizar()
{
    const ConfiguracaoConformidade c = editada();
    // Only the fields the form and the rule use can be typed in.
    valor_->setEnabled(c.forma == FormaTolerancia::valor ||
                       c.forma == FormaTolerancia::valor_mais_percentual);
    percentual_->setEnabled(c.forma != FormaTolerancia::valor);
    // Relies on the two upper fields having just been set. With percentual_leitura and asymmetric
    // limits, valor_ is off and percentual_ is on, so only the lower percentage can be typed in.
    valor_inferior_->setEnabled(c.assimetrica && valor_->isEnabled());
    percentual_inferior_->setEnabled(c.assimetrica && percentual_->isEnabled());
    fator_r_->setEnabled(c.regra == RegraDecisao::banda_guarda_r);

    const QString faixa = ficha_.valor(chave_ficha::faixa_indicacao);
    const QString unidade = ficha_.valor(chave_ficha::unidade);
    const AvaliacaoConformidade a =
        avaliar_conformidade(c, resultados_.matriz(), faixa, unidade, sessao_.fatores_k());
    const TextoDeclaracao t = texto_declaracao(c, a, faixa, unidade);
    // The evaluation and the chart are made even with the box unchecked; only this text depends on
    // it, so limits can be tried out before requesting a statement.
    resumo_->setText(solicitada_->isChecked() ? t.resultado + QLatin1Char(' ') + t.risco
                                              : QStringLiteral("Nenhuma declaração de conformidade pedida."));
    grafico_->definir(montar_grafico_conformidade(c, a, faixa, unidade));
}

Conformidade_ux* abrir_conformidade(QWidget* janela_principal, ConformidadeSessao& sessao,
                                    const FichaCalibracao& ficha, const ModeloResultados& resultados,
                                    const DefinicaoTema& tema)
{
    // The parent is the top-level window even if an inner widget is passed. The constructor
    // already shows the dialog, so the caller need not.
    return new Conformidade_ux(janela_principal ? janela_principal->window() : nullptr, sessao, ficha,
                               resultados, tema);
}

} // namespace qpc
