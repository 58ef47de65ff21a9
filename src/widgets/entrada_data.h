#pragma once

#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace qpc {

// A date field: a text field (bound to a record key by `vincular`) and a
// button that opens a calendar; a picked date is written dd/MM/yyyy. Typing
// any text stays possible, since the record holds text.
class EntradaData : public QWidget {
    Q_OBJECT
public:
    // `largura`: the text field's width in characters.
    explicit EntradaData(QWidget* pai = nullptr, int largura = 16);

    QLineEdit* campo() const { return campo_; }
    QToolButton* botao() const { return botao_; }
    // The popup, created on first use.
    QCalendarWidget* calendario();

    void abrir_calendario();

private:
    void escolher(const QDate& data);

    QLineEdit* campo_ = nullptr;
    QToolButton* botao_ = nullptr;
    QCalendarWidget* calendario_ = nullptr;
};

} // namespace qpc
