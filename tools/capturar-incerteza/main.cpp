// Opens a calibration file in the main window, opens "Incerteza de medição"
// over it, lets it settle and writes its picture.

#include "app/incerteza_ux.h"
#include "app/principal.h"
#include "app/principal_ux.h"
#include "widgets/dialogos_qt.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: capturar-incerteza ARQUIVO.qpcx SAIDA.png\n");
        return 2;
    }
    // A settings store of this run only: no one's recent files change.
    QTemporaryDir configuracoes_usuario;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuracoes_usuario.path());
    qpc::DialogosQt caixas;
    qpc::definir_dialogos(&caixas);
    QWidget janela;
    janela.setWindowTitle("QPC-80 v1.0");
    auto* ux = new qpc::Principal_ux(&janela, qpc::aplicar_tema(), std::nullopt);
    janela.resize(1400, 800);
    janela.show();
    ux->principal().abrir(args[1]);
    ux->abrir_incerteza();
    int codigo = 0;
    // After the dialog's own 200 ms and 500 ms steps.
    QTimer::singleShot(900, [&] {
        auto* dialogo = janela.findChild<qpc::Incerteza_ux*>();
        if (!dialogo || !dialogo->grab().save(args[2], "PNG")) {
            std::fprintf(stderr, "capturar-incerteza: não foi possível gravar %s\n", qPrintable(args[2]));
            codigo = 1;
        } else {
            dialogo->close();
        }
        QCoreApplication::exit(codigo);
    });
    app.exec();
    qpc::definir_dialogos(nullptr);
    return codigo;
}
