#include "support/configuracoes_temporarias.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // ctest's discovery runs the binary at build time without the test
    // environment, so the platform is chosen here too.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qpc::teste::isolar_configuracoes_por_teste();
    return RUN_ALL_TESTS();
}
