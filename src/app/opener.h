#pragma once

#include "app/descarga_meios.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace qpc {

// Start-up: the root window with its title and the dark theme, the main
// window in it, the application icon, and the event loop until the root
// window is destroyed. The calibrator is reached through `meios`.
class Opener {
public:
    explicit Opener(std::optional<QString> caminho = std::nullopt, MeiosInstrumento meios = meios_reais());
    ~Opener();

    // Builds and shows the root window; it destroys itself when closed.
    QWidget* construir();
    // Runs until the root window is destroyed; the program's exit code.
    int executar();
    // Saves a picture of the window to `arquivo` once it has settled and no
    // download runs, then closes it (the README's screenshots).
    void capturar(const QString& arquivo);
    // Picks `memoria` ("MEM1" to "MEM4") in the download menu once the port
    // watch has told its first result, as the user would once the
    // calibrator shows as connected.
    void descarregar(const QString& memoria);

private:
    void escolher_memoria();
    void gravar_captura();

    std::optional<QString> caminho_;
    MeiosInstrumento meios_;
    QString memoria_;
    QPointer<QWidget> root_;
    QString captura_;
    bool captura_falhou_ = false;
};

} // namespace qpc
