#include "app/opener.h"

#include "app/principal.h"
#include "app/principal_ux.h"
#include "resources/imgs.h"
#include "widgets/area_rolagem.h"
#include "widgets/util_ux.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace qpc {

namespace {

// Until the window has settled, and then as long as a download runs.
constexpr int espera_captura_ms = 800;
constexpr int nova_espera_captura_ms = 100;

} // namespace

Opener::Opener(std::optional<QString> caminho, MeiosInstrumento meios)
    : caminho_(std::move(caminho)), meios_(std::move(meios))
{
}

Opener::~Opener()
{
    delete root_.data();
}

QWidget* Opener::construir()
{
    // Decoded while the theme and the window are built, which need them
    // only at their end.
    decodificar_adiante({imgs::img_qpc, imgs::ico_qpc});
    // Top level: owned by itself through delete-on-close, or by this object
    // if the loop ends otherwise.
    auto* root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("QPC-80 v") + QLatin1String(versao));
    root_ = root;
    QObject::connect(root, &QObject::destroyed, qApp, &QCoreApplication::quit);
    const DefinicaoTema tema = aplicar_tema(QStringLiteral("dark"), root);
    new Principal_ux(root, tema, caminho_, meios_);
    definir_icone(root, imgs::ico_qpc);
    ajustar_a_tela(root);
    root->show();
    return root;
}

void Opener::capturar(const QString& arquivo)
{
    captura_ = arquivo;
}

void Opener::descarregar(const QString& memoria)
{
    memoria_ = memoria;
}

void Opener::escolher_memoria()
{
    const auto* ux = root_->findChild<Principal_ux*>();
    if (!ux->botao_descarregar()->isEnabled()) {
        std::fprintf(stderr, "Nenhum calibrador conectado para descarregar %s\n",
                     memoria_.toUtf8().constData());
        return;
    }
    for (QAction* a : ux->menu_memorias()->actions())
        if (a->data().toString() == memoria_) {
            a->trigger();
            return;
        }
    std::fprintf(stderr, "Memória desconhecida: %s\n", memoria_.toUtf8().constData());
}

void Opener::gravar_captura()
{
    if (root_->findChild<Principal_ux*>()->principal().em_descarga()) {
        QTimer::singleShot(nova_espera_captura_ms, root_, [this] { gravar_captura(); });
        return;
    }
    root_->activateWindow();
    root_->repaint();
    if (!root_->grab().save(captura_, "PNG")) {
        std::fprintf(stderr, "Não foi possível gravar a captura %s\n", captura_.toUtf8().constData());
        captura_falhou_ = true;
    }
    // Without the unsaved-work question: a picture's download is nobody's work.
    root_->deleteLater();
}

int Opener::executar()
{
    if (!root_)
        construir();
    // Once the port watch has told its first result, as the user would wait
    // for the calibrator to show as connected.
    if (!memoria_.isEmpty())
        QObject::connect(
            &root_->findChild<Principal_ux*>()->principal(), &Principal::conexao_verificada, root_,
            [this] { escolher_memoria(); }, Qt::SingleShotConnection);
    if (!captura_.isEmpty()) {
        // Let layout, fonts and the first paint settle, and a download end,
        // before the picture.
        QTimer::singleShot(espera_captura_ms, root_, [this] { gravar_captura(); });
    }
    const int codigo = QApplication::exec();
    return captura_falhou_ ? 1 : codigo;
}

} // namespace qpc
