#pragma once

#include <QAbstractButton>
#include <QColor>

namespace qpc {

// A toggle switch: a checkable button drawn as a rounded track with a knob
// and its text beside it. Switched on, the track takes the colour of the
// button's role ("papel"), which the theme sets through `cor_ligado`.
class Interruptor : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor cor_ligado READ cor_ligado WRITE definir_cor_ligado)
public:
    explicit Interruptor(const QString& texto, QWidget* pai = nullptr);

    QColor cor_ligado() const { return cor_ligado_; }
    void definir_cor_ligado(const QColor& cor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QRect trilho() const;

    QColor cor_ligado_;
};

} // namespace qpc
