#include "registry/dono_emissao.h"

#include <QCoreApplication>
#include <QSysInfo>

#ifdef _WIN32
#include "core/windows_sem_macros.h"
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace qpc {

DonoEmissao dono_deste_processo()
{
#ifdef _WIN32
    const qint64 processo = static_cast<qint64>(GetCurrentProcessId());
#else
    const qint64 processo = static_cast<qint64>(::getpid());
#endif
    return {maquina_local(), processo, QDateTime::currentDateTimeUtc()};
}

QString maquina_local()
{
    return QSysInfo::machineHostName();
}

bool processo_em_execucao(qint64 processo)
{
    if (processo <= 0)
        return false;
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processo));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD codigo = 0;
    const bool vivo = GetExitCodeProcess(h, &codigo) && codigo == STILL_ACTIVE;
    CloseHandle(h);
    return vivo;
#else
    return ::kill(static_cast<pid_t>(processo), 0) == 0 || errno == EPERM;
#endif
}

QString texto_instante(const QDateTime& instante)
{
    return instante.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime ler_instante(const QString& texto)
{
    return QDateTime::fromString(texto, Qt::ISODateWithMs);
}

} // namespace qpc
