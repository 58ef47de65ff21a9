#pragma once

#include <QScrollArea>

class QWidget;

namespace qpc {

// A scroll area that asks for its content's whole natural size, so a window
// built around it opens as large as its content and scrolls only on a
// screen too small for it. A content whose height follows its width gets
// the vertical bar only when it does not fit the whole width.
class AreaRolagem : public QScrollArea {
public:
    explicit AreaRolagem(QWidget* pai = nullptr);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void decidir_barra_vertical();
};

// Sizes a top-level window to its natural size within the free area of its
// screen; a window that does not fit takes the whole free area, maximized.
void ajustar_a_tela(QWidget* janela);

} // namespace qpc
