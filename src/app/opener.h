#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace qpc {

// Start-up: the root window with its title and the dark theme, the main
// window in it, the application icon, and the event loop until the root
// window is destroyed.
class Opener {
public:
    explicit Opener(std::optional<QString> path = std::nullopt);
    ~Opener();

    // Builds and shows the root window; it destroys itself when closed.
    QWidget* construir();
    // Runs until the root window is destroyed; the program's exit code.
    int start();
    // Saves a picture of the window to `arquivo` once it has settled, then
    // closes it (the README's screenshots).
    void capturar(const QString& arquivo);

private:
    std::optional<QString> path_;
    QPointer<QWidget> root_;
    QString captura_;
    bool captura_falhou_ = false;
};

} // namespace qpc
