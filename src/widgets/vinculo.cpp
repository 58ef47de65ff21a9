#include "widgets/vinculo.h"

#include "core/ficha_calibracao.h"
#include "widgets/entrada_data.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>

#include <limits>

namespace qpc {

void vincular(QLineEdit* campo, ValorTexto& valor)
{
    // QLineEdit cuts its text at 32,767 characters by default, and the cut
    // text would come back into the record through textChanged.
    campo->setMaxLength(std::numeric_limits<int>::max());
    campo->setText(valor.texto());
    campo->setCursorPosition(0);
    QObject::connect(&valor, &ValorTexto::alterado, campo, [campo](const QString& texto) {
        // Untouched when equal, so the field being typed in keeps its cursor.
        if (campo->text() == texto)
            return;
        campo->setText(texto);
        // A value put in by the program shows from its start, not its end.
        if (!campo->hasFocus())
            campo->setCursorPosition(0);
    });
    QObject::connect(campo, &QLineEdit::textChanged, &valor, &ValorTexto::definir);
}

void vincular(EntradaData* entrada, ValorTexto& valor)
{
    vincular(entrada->campo(), valor);
}

void vincular(QComboBox* escolha, ValorTexto& valor)
{
    const auto mostrar = [escolha](const QString& texto) {
        const int i = escolha->findText(texto, Qt::MatchExactly);
        escolha->setCurrentIndex(i < 0 ? 0 : i);
    };
    mostrar(valor.texto());
    QObject::connect(&valor, &ValorTexto::alterado, escolha, mostrar);
    // Only the user's pick writes: a value no entry holds (a hand-edited
    // file) stays in the record until one is picked.
    QObject::connect(escolha, QOverload<int>::of(&QComboBox::activated), &valor,
                     [escolha, &valor](int i) { valor.definir(escolha->itemText(i)); });
}

void vincular(QActionGroup* grupo, ValorTexto& valor)
{
    // Optional exclusivity lets the group show no entry at all after clearing.
    grupo->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto mostrar = [grupo](const QString& texto) {
        for (QAction* a : grupo->actions())
            a->setChecked(a->data().toString() == texto);
    };
    mostrar(valor.texto());
    QObject::connect(&valor, &ValorTexto::alterado, grupo, mostrar);
    QObject::connect(grupo, &QActionGroup::triggered, &valor, [&valor, mostrar](QAction* a) {
        valor.definir(a->data().toString());
        mostrar(valor.texto());
    });
}

} // namespace qpc
