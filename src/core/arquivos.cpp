#include "core/arquivos.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include "core/windows_sem_macros.h"

#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qpc {

namespace {

QString& sobreposto()
{
    static QString pasta;
    return pasta;
}

QString com_separador(QString pasta)
{
    pasta = QDir::toNativeSeparators(pasta);
    if (!pasta.isEmpty() && !pasta.endsWith(QDir::separator()))
        pasta += QDir::separator();
    return pasta;
}

// Windows files report through GetLastError, not errno: the C library's
// number for the common causes keeps the "[Errno N]" text of every platform.
// The failing call's own error comes first; errno, which the toolkit's
// earlier look-ups may have left set, only where the system said nothing.
void zerar_erro_sistema()
{
    errno = 0;
#ifdef _WIN32
    SetLastError(ERROR_SUCCESS);
#endif
}

#ifdef _WIN32
int numero_erro_windows(DWORD erro)
{
    switch (erro) {
    case ERROR_SUCCESS:
        return errno;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return 0;
    }
}
#endif

int erro_sistema()
{
#ifdef _WIN32
    return numero_erro_windows(GetLastError());
#else
    return errno;
#endif
}

// Why no new file could be made beside `caminho`. On Windows the toolkit
// looks its temporary name up again after the creation fails, and that
// look-up's "file not found" replaces the refusal in errno and GetLastError
// alike (a read-only folder said "No such file or directory"): the creation
// is tried once more here, alone, for the system's own answer.
int erro_criar_ao_lado(const QString& caminho)
{
#ifdef _WIN32
    const QString sonda = QFileInfo(caminho).absolutePath() +
                          QStringLiteral("/.qpc80-%1-%2").arg(GetCurrentProcessId()).arg(GetTickCount64());
    const std::wstring nome = QDir::toNativeSeparators(sonda).toStdWString();
    zerar_erro_sistema();
    const HANDLE h = CreateFileW(nome.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        // It could be made: the toolkit's own text says what else failed.
        CloseHandle(h);
        return 0;
    }
    return erro_sistema();
#else
    Q_UNUSED(caminho);
    return errno;
#endif
}

std::runtime_error falha_sistema(int numero, const QString& reserva)
{
    if (numero != 0)
        return std::runtime_error("[Errno " + std::to_string(numero) + "] " + std::strerror(numero));
    return std::runtime_error(reserva.toStdString());
}

#ifndef _WIN32
// What a file that is not a regular one is, as the messages say it.
QString tipo_incomum(mode_t modo)
{
    if (S_ISDIR(modo))
        return "uma pasta";
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return "um dispositivo";
    if (S_ISFIFO(modo))
        return "um FIFO";
    if (S_ISSOCK(modo))
        return "um socket";
    return "um arquivo especial";
}
#endif

// Refuses a target that exists and is not a regular file, after following
// symbolic links; a new name passes.
void exigir_destino_comum(const QString& caminho)
{
#ifdef _WIN32
    const std::wstring nome = caminho.toStdWString();
    const DWORD atributos = GetFileAttributesW(nome.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES)
        return;
    if (atributos & FILE_ATTRIBUTE_DIRECTORY)
        throw ArquivoIncomum("uma pasta");
    // Device names ("NUL", "COM1") exist everywhere; what they open is no disk file.
    HANDLE h = CreateFileW(nome.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    const DWORD tipo = GetFileType(h);
    CloseHandle(h);
    if (tipo != FILE_TYPE_DISK)
        throw ArquivoIncomum(tipo == FILE_TYPE_PIPE ? "um pipe" : "um dispositivo");
#else
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw ArquivoIncomum(tipo_incomum(st.st_mode));
#endif
}

// Opens `caminho` for reading into `arquivo`, refusing anything but a regular
// file. The open itself never waits (a FIFO without a writer, a terminal), and
// the type is that of the file opened, not of a name looked at before.
void abrir_arquivo_comum(QFile& arquivo, const QString& caminho)
{
#ifdef _WIN32
    arquivo.setFileName(caminho);
    zerar_erro_sistema();
    if (!arquivo.open(QIODevice::ReadOnly))
        throw falha_sistema(erro_sistema(), arquivo.errorString());
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(arquivo.handle()));
    if (GetFileType(h) != FILE_TYPE_DISK) {
        arquivo.close();
        throw ArquivoIncomum("um dispositivo");
    }
#else
    errno = 0;
    const int fd =
        ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int numero = errno;
        // A socket does not even open; it is no regular file either.
        struct stat st {};
        if (::stat(QFile::encodeName(caminho).constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw ArquivoIncomum(tipo_incomum(st.st_mode));
        throw falha_sistema(numero, caminho);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int numero = errno;
        ::close(fd);
        throw falha_sistema(numero, caminho);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ArquivoIncomum(tipo_incomum(st.st_mode));
    }
    // A regular file reads the same either way; QFile expects blocking reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw falha_sistema(0, arquivo.errorString());
    }
#endif
}

} // namespace

ArquivoIncomum::ArquivoIncomum(const QString& tipo)
    : std::runtime_error(("não é um arquivo comum (é " + tipo + ")").toStdString())
{
}

QString local_instalado()
{
    if (!sobreposto().isEmpty())
        return sobreposto();
    if (!QCoreApplication::instance())
        return QString();
    static const QString pasta = com_separador(QCoreApplication::applicationDirPath());
    return pasta;
}

void definir_local_instalado(const QString& pasta)
{
    sobreposto() = pasta.isEmpty() ? QString() : com_separador(QDir(pasta).absolutePath());
}

void gravar_atomico(const QString& caminho, const QByteArray& dados)
{
    exigir_destino_comum(caminho);
    QSaveFile arquivo(caminho);
    zerar_erro_sistema();
    // Unbuffered: a buffered QSaveFile meets a write error only while
    // flushing inside commit(), where it goes unnoticed and a short file
    // replaces the old one (seen with a full disk).
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw falha_sistema(erro_criar_ao_lado(caminho), arquivo.errorString());
    zerar_erro_sistema();
    if (arquivo.write(dados) != dados.size()) {
        const int numero = erro_sistema();
        const QString texto = arquivo.errorString();
        arquivo.cancelWriting();
        throw falha_sistema(numero, texto);
    }
    zerar_erro_sistema();
    if (!arquivo.commit())
        throw falha_sistema(erro_sistema(), arquivo.errorString());
}

ArquivoGrandeDemais::ArquivoGrandeDemais(qint64 limite)
    : std::runtime_error(("O arquivo passa de " + texto_megabytes(limite) + ".").toStdString()),
      limite_(limite)
{
}

QString texto_megabytes(qint64 bytes)
{
    return QString("%1 MB").arg(bytes / (1024 * 1024));
}

QByteArray ler_arquivo(const QString& caminho, qint64 limite)
{
    QFile arquivo;
    abrir_arquivo_comum(arquivo, caminho);
    // Bounded even where the size is unknown in advance (a pipe, a device).
    if (limite >= 0 && arquivo.size() > limite)
        throw ArquivoGrandeDemais(limite);
    QByteArray dados;
    if (limite < 0) {
        dados = arquivo.readAll();
    } else {
        // A file of known size is asked for that size, not for the limit,
        // which Qt would first allocate whole; one that grew since is read
        // on, still bounded.
        const qint64 previsto = arquivo.isSequential() ? limite : std::min(limite, arquivo.size());
        dados = arquivo.read(previsto + 1);
        if (dados.size() > previsto && previsto < limite)
            dados += arquivo.read(limite + 1 - dados.size());
    }
    if (limite >= 0 && dados.size() > limite)
        throw ArquivoGrandeDemais(limite);
    if (arquivo.error() != QFileDevice::NoError)
        throw falha_sistema(erro_sistema(), arquivo.errorString());
    return dados;
}

} // namespace qpc
