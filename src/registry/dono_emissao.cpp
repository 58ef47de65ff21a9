#include "registry/dono_emissao.h"

#include <QCoreApplication>
#include <QSysInfo>

#ifdef _WIN32
#include "core/windows_sem_macros.h"
#else
#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/types.h>
#include <unistd.h>
#endif

#include <optional>

namespace qpc {

namespace {

// Start times are read with less precision than the instant of a
// reservation (the clock ticks of Linux, its boot-based clock against the
// wall clock): a start this close after the reservation still counts as the
// owner's, and only the reservation's deadline settles it then.
constexpr qint64 MARGEM_INICIO_MS = 2000;

#ifdef _WIN32
QDateTime instante_de(const FILETIME& t)
{
    // 100 ns units since 1601-01-01 UTC.
    const qint64 unidades = (static_cast<qint64>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    constexpr qint64 ms_1601_a_1970 = 11644473600000LL;
    return QDateTime::fromMSecsSinceEpoch(unidades / 10000 - ms_1601_a_1970, Qt::UTC);
}
#else
struct ProcessoLido {
    bool encerrado = false; // ended, only not yet collected by its parent
    std::optional<QDateTime> inicio;
};

// From /proc/PID/stat: whether the process has ended, and when it started,
// from its age: its start in clock ticks since boot against the boot-based
// clock now.
ProcessoLido ler_processo(pid_t processo)
{
    ProcessoLido lido;
    QFile f(QStringLiteral("/proc/%1/stat").arg(processo));
    if (!f.open(QIODevice::ReadOnly))
        return lido;
    const QByteArray linha = f.readAll();
    // The name in parentheses may hold spaces and parentheses of its own.
    const qsizetype fim_nome = linha.lastIndexOf(')');
    if (fim_nome < 0)
        return lido;
    // After the name: state (field 3) ... starttime (field 22).
    const QList<QByteArray> campos = linha.mid(fim_nome + 2).split(' ');
    if (campos.size() < 20)
        return lido;
    lido.encerrado = campos[0] == "Z" || campos[0] == "X";
    bool ok = false;
    const qint64 tiques = campos[19].toLongLong(&ok);
    const long por_segundo = ::sysconf(_SC_CLK_TCK);
    timespec desde_boot{};
    if (!ok || por_segundo <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &desde_boot) != 0)
        return lido;
    const qint64 agora_ms = static_cast<qint64>(desde_boot.tv_sec) * 1000 + desde_boot.tv_nsec / 1000000;
    const qint64 idade_ms = agora_ms - tiques * 1000 / por_segundo;
    lido.inicio = QDateTime::currentDateTimeUtc().addMSecs(-idade_ms);
    return lido;
}
#endif

} // namespace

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

bool processo_em_execucao(qint64 processo, const QDateTime& reservado_em)
{
    if (processo <= 0)
        return false;
    std::optional<QDateTime> inicio;
#ifdef _WIN32
    if (processo > 0xFFFFFFFFLL)
        return false;
    HANDLE h =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(processo));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // An ended process stays as an object while anyone holds a handle to it;
    // its exit code cannot tell (an exit code may equal STILL_ACTIVE).
    const bool vivo = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    FILETIME criacao, saida, nucleo, usuario;
    if (vivo && GetProcessTimes(h, &criacao, &saida, &nucleo, &usuario))
        inicio = instante_de(criacao);
    CloseHandle(h);
    if (!vivo)
        return false;
#else
    const pid_t pid = static_cast<pid_t>(processo);
    if (pid != processo)
        return false;
    if (::kill(pid, 0) != 0)
        return errno == EPERM;
    const ProcessoLido lido = ler_processo(pid);
    if (lido.encerrado)
        return false;
    inicio = lido.inicio;
#endif
    return !inicio || !reservado_em.isValid() || *inicio <= reservado_em.addMSecs(MARGEM_INICIO_MS);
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
