#include "app/opener.h"

#include "app/principal_ux.h"
#include "resources/imgs.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace qpc {

Opener::Opener(std::optional<QString> path) : path_(std::move(path)) {}

Opener::~Opener()
{
    delete root_.data();
}

QWidget* Opener::construir()
{
    // Top level: owned by itself through delete-on-close, or by this object
    // if the loop ends otherwise.
    auto* root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("QPC-80 v") + QLatin1String(versao));
    root_ = root;
    QObject::connect(root, &QObject::destroyed, qApp, &QCoreApplication::quit);
    const DefinicaoTema tema = theme_style(QStringLiteral("dark"), root);
    new Principal_ux(root, tema, path_);
    put_ico(root, imgs::ico_qpc);
    root->show();
    return root;
}

void Opener::capturar(const QString& arquivo)
{
    captura_ = arquivo;
}

int Opener::start()
{
    if (!root_)
        construir();
    if (!captura_.isEmpty()) {
        // Let layout, fonts and the first paint settle before the picture.
        QTimer::singleShot(800, root_, [this] {
            root_->activateWindow();
            root_->repaint();
            if (!root_->grab().save(captura_, "PNG")) {
                std::fprintf(stderr, "Não foi possível gravar a captura %s\n",
                             captura_.toLocal8Bit().constData());
                captura_falhou_ = true;
            }
            root_->close();
        });
    }
    const int codigo = QApplication::exec();
    return captura_falhou_ ? 1 : codigo;
}

} // namespace qpc
