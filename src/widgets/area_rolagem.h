#pragma once

#include <QScrollArea>

class QWidget;

namespace qpc {

// A scroll area that asks for its content's whole natural size, so a window
// built around it opens as large as its content and scrolls only on a
// screen too small for it.
class AreaRolagem : public QScrollArea {
public:
    explicit AreaRolagem(QWidget* pai = nullptr);

    QSize sizeHint() const override;
};

// Sizes a top-level window to its natural size within the free area of its
// screen; a window that does not fit takes the whole free area, maximized.
void ajustar_a_tela(QWidget* janela);

} // namespace qpc
