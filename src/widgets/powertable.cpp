#include "widgets/powertable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qpc {

PowerTable::PowerTable(QWidget* pai, OpcoesPowerTable opcoes)
    : QTreeWidget(nullptr), opcoes_(std::move(opcoes))
{
    moldura_ = new QFrame(pai);
    auto* vertical = new QVBoxLayout(moldura_);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->addWidget(this, 1);

    auto* barra = new QHBoxLayout;
    lbl_selecionados_ = new QLabel("Selecionado(s): 0", moldura_);
    barra->addWidget(lbl_selecionados_);
    barra->addStretch(1);
    auto* apagar = new QPushButton(opcoes_.labels.value(0), moldura_);
    auto* adicionar = new QPushButton(opcoes_.labels.value(1), moldura_);
    barra->addWidget(apagar);
    barra->addWidget(adicionar);
    vertical->addLayout(barra);
    lbl_verif_ = new QLabel(moldura_);
    vertical->addWidget(lbl_verif_);

    setColumnCount(opcoes_.colunas.size());
    setHeaderLabels(opcoes_.colunas);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(apagar, &QPushButton::clicked, this, &PowerTable::delete_items);
    connect(adicionar, &QPushButton::clicked, this, &PowerTable::insert_line);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        lbl_selecionados_->setText(selecionados_var());
    });
}

void PowerTable::definir_titulo(const QString& coluna, const QString& texto)
{
    headerItem()->setText(opcoes_.colunas.indexOf(coluna), texto);
}

void PowerTable::definir_alinhamento(const QString& coluna, Qt::Alignment alinhamento)
{
    const int c = opcoes_.colunas.indexOf(coluna);
    headerItem()->setTextAlignment(c, alinhamento);
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setTextAlignment(c, alinhamento);
}

void PowerTable::adicionar_linha(const QStringList& valores)
{
    auto* item = new QTreeWidgetItem(valores);
    for (int c = 0; c < columnCount(); ++c)
        item->setTextAlignment(c, headerItem()->textAlignment(c));
    addTopLevelItem(item);
}

void PowerTable::apagar_todas_linhas()
{
    clear();
}

QStringList PowerTable::textos_linha(int linha) const
{
    QStringList r;
    const QTreeWidgetItem* item = topLevelItem(linha);
    for (int c = 0; item && c < columnCount(); ++c)
        r << item->text(c);
    return r;
}

Linha PowerTable::valores_linha(int linha) const
{
    return ler_linha(textos_linha(linha));
}

void PowerTable::insert_line()
{
    adicionar_linha(QStringList());
}

void PowerTable::delete_items()
{
    qDeleteAll(selectedItems());
    lbl_selecionados_->setText("Selecionado(s): 0");
}

Matriz PowerTable::get_matrix() const
{
    Matriz m;
    for (int i = 0; i < topLevelItemCount(); ++i)
        m.push_back(valores_linha(i));
    return m;
}

QString PowerTable::selecionados_var() const
{
    return "Selecionado(s): " + QString::number(selectedItems().size());
}

}  // namespace qpc
