#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qpc {

// Opens an address in the browser; its answer is not looked at.
using AbrirEndereco = std::function<bool(const QUrl&)>;

// The About dialog: a modal window over `pai` with the application icon, the
// version, the author and the link to the home page. It deletes itself when
// closed.
class Sobre_ux : public QWidget {
    Q_OBJECT
public:
    // The host name on the link and the page it opens.
    static const QString endereco;
    static const QUrl pagina;

    // `abrir` opens the page, the desktop's browser unless told otherwise.
    explicit Sobre_ux(QWidget* pai, AbrirEndereco abrir = {});

    QLabel* imagem2() const { return imagem2_; }
    QPushButton* link() const { return link_; }

private:
    void ux();

    AbrirEndereco abrir_;
    QLabel* imagem2_ = nullptr;
    QPushButton* link_ = nullptr;
};

// Opens the dialog over the main window; it lives until it is closed.
Sobre_ux* abrir_sobre(QWidget* janela_principal);

} // namespace qpc
