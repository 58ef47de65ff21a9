/*
 * Ties a stored JSON value to a Qt widget in both directions. Each helper connects the widget's
 * change signal to `tomar` and hands `ligar` a function that shows a value, which runs at once
 * with the value already stored. A flag raised while showing keeps the widget's echo from
 * overwriting that value.
 */
#include "certificate_ux/variavel_widget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace qpc {

void VariavelWidget::definir(const json& valor)
{
    valor_ = valor;
    if (!mostrar_)
        return;
    // Qt emits change signals inside the setter: without the flag, showing a stored 2 on an
    // unticked button would come back through `toggled` as 1.
    mostrando_ = true;
    mostrar_(valor_);
    mostrando_ = false;
}

void VariavelWidget::ligar(Mostrar mostrar)
{
    mostrar_ = std::move(mostrar);
    definir(valor_);
}

void VariavelWidget::tomar(const json& valor)
{
    if (!mostrando_)
        valor_ = valor;
}

void ligar(VariavelWidget& variavel, QLineEdit* campo)
{
    QObject::connect(campo, &QLineEdit::textChanged, variavel.contexto(),
                     [&variavel](const QString& texto) { variavel.tomar(texto.toStdString()); });
    variavel.ligar([campo](const json& v) {
        campo->setText(texto_de(v));
        campo->setCursorPosition(0);
    });
}

void ligar_texto(VariavelWidget& variavel, QComboBox* combo)
{
    QObject::connect(combo, &QComboBox::editTextChanged, variavel.contexto(),
                     [&variavel](const QString& texto) { variavel.tomar(texto.toStdString()); });
    variavel.ligar([combo](const json& v) { combo->setEditText(texto_de(v)); });
}

void ligar_inteiro(VariavelWidget& variavel, QComboBox* combo)
{
    // Index -1 means no choice is selected and carries no number, so the stored value stays.
    QObject::connect(combo, &QComboBox::currentIndexChanged, variavel.contexto(), [&variavel, combo](int i) {
        if (i >= 0)
            variavel.tomar(combo->itemText(i).toInt());
    });
    variavel.ligar([combo](const json& v) {
        const QString texto = texto_de(v);
        const int i = combo->findText(texto);
        combo->setPlaceholderText(i < 0 ? texto : QString());
        combo->setCurrentIndex(i);
    });
}

void ligar(VariavelWidget& variavel, QAbstractButton* marca)
{
    QObject::connect(marca, &QAbstractButton::toggled, variavel.contexto(),
                     [&variavel](bool ligado) { variavel.tomar(ligado ? 1 : 0); });
    variavel.ligar([marca](const json& v) { marca->setChecked(valor_ligado(v)); });
}

} // namespace qpc
