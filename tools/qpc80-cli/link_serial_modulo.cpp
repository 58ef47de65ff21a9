#include "link_serial_modulo.h"

#ifdef _WIN32
#include "instrument/link_serial_qt.h"
#else
#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>
#include <stdexcept>
#endif

#ifdef _WIN32

std::unique_ptr<qpc::LinkSerial> link_serial_do_modulo()
{
    return std::make_unique<qpc::LinkSerialQt>();
}

#else

namespace {

using CriarLink = qpc::LinkSerial* (*)();

// From the program's own folder, by its whole path, never from the search
// path; kept loaded until the end.
CriarLink carregar_modulo()
{
    const QString caminho = QCoreApplication::applicationDirPath() + QStringLiteral("/libqpc80-serial.so");
    const auto falha = [&caminho](const char* motivo) {
        return std::runtime_error(QStringLiteral("O módulo da porta serial (%1) não pôde ser carregado: %2")
                                      .arg(caminho, QString::fromLocal8Bit(motivo ? motivo : "?"))
                                      .toStdString());
    };
    void* modulo = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!modulo)
        throw falha(dlerror());
    const auto criar = reinterpret_cast<CriarLink>(dlsym(modulo, "qpc80_criar_link_serial"));
    if (!criar)
        throw falha(dlerror());
    return criar;
}

} // namespace

std::unique_ptr<qpc::LinkSerial> link_serial_do_modulo()
{
    // A load that failed is tried again by the next call.
    static const CriarLink criar = carregar_modulo();
    return std::unique_ptr<qpc::LinkSerial>(criar());
}

#endif
