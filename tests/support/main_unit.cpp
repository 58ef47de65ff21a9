/*
 * Runs the tests under a QCoreApplication, with settings isolated before the first one starts.
 */
#include "support/configuracoes_temporarias.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qpc::teste::isolar_pastas_do_usuario_por_teste();
    return RUN_ALL_TESTS();
}
