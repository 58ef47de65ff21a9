#include "core/instalacao_em_uso.h"

#ifdef _WIN32

#include <QCoreApplication>
#include <QDir>

#include "core/windows_sem_macros.h"
// windows.h first: shlwapi.h needs its types.
#include <shlwapi.h>

#include <vector>

namespace qpc {

QString nome_trava_instalacao(const QString& pasta)
{
    std::wstring caminho = QDir::toNativeSeparators(pasta).toStdWString();
    while (caminho.size() > 3 && caminho.back() == L'\\')
        caminho.pop_back();
    // The long form where the folder exists: the installer sees the name
    // as it was installed, the program as it was started.
    std::vector<wchar_t> longo(32768);
    const DWORD n = GetLongPathNameW(caminho.c_str(), longo.data(), static_cast<DWORD>(longo.size()));
    if (n > 0 && n < longo.size())
        caminho.assign(longo.data(), n);
    if (!caminho.empty())
        CharLowerBuffW(caminho.data(), static_cast<DWORD>(caminho.size()));
    unsigned char hash[4] = {};
    HashData(reinterpret_cast<BYTE*>(caminho.data()), static_cast<DWORD>(caminho.size() * sizeof(wchar_t)),
             hash, sizeof hash);
    const quint32 valor = hash[0] | (hash[1] << 8) | (hash[2] << 16) | (quint32(hash[3]) << 24);
    return QStringLiteral("Local\\QPC80-") +
           QStringLiteral("%1").arg(valor, 8, 16, QLatin1Char('0')).toUpper();
}

void marcar_instalacao_em_uso()
{
    static HANDLE trava = nullptr;
    if (trava || !QCoreApplication::instance())
        return;
    // Held, never owned: the installer only asks whether it exists. The
    // system lets go of it when the process ends, however it ends.
    trava = CreateMutexW(nullptr, FALSE,
                         reinterpret_cast<const wchar_t*>(
                             nome_trava_instalacao(QCoreApplication::applicationDirPath()).utf16()));
}

} // namespace qpc

#else

namespace qpc {

void marcar_instalacao_em_uso() {}

} // namespace qpc

#endif
