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
#ifdef _WIN32
    // There the offscreen platform reads fonts only from a folder, by default
    // one beside Qt's libraries that an install lacks: without fonts every
    // glyph is a box as wide as the font is tall, and every width is wrong.
    if (!std::getenv("QT_QPA_FONTDIR"))
        if (const char* windows = std::getenv("WINDIR"))
            qputenv("QT_QPA_FONTDIR", QByteArray(windows) + "\\Fonts");
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qpc::teste::isolar_pastas_do_usuario_por_teste();
    return RUN_ALL_TESTS();
}
