#include "app/argumentos.h"
#include "app/opener.h"
#include "core/dialogos.h"
#include "widgets/dialogos_qt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qpc::DialogosQt dialogos;
    qpc::definir_dialogos(&dialogos);

    const qpc::ArgumentosLinha argumentos = qpc::interpretar_argumentos(QApplication::arguments().mid(1));
    int codigo = 0;
    {
        qpc::Opener opener(argumentos.caminho);
        if (const auto captura = argumentos.opcao(QStringLiteral("captura")); captura && !captura->isEmpty())
            opener.capturar(*captura);
        codigo = opener.start();
    }
    qpc::definir_dialogos(nullptr);
    return codigo;
}
