/*
 * Loads libpq at run time and gives its functions out as one table of pointers. The first request
 * takes the mutex, opens the library, looks up each name and publishes the table through an atomic
 * pointer; later requests read that pointer without locking. A failed load publishes nothing, so
 * the next request tries again. libpq() turns the same failure into an exception, and switching
 * the library only withdraws the pointer, which makes the next request load afresh.
 */
#include "registry/biblioteca_libpq.h"

#include "registry/falha_banco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#ifdef _WIN32
#include "core/windows_sem_macros.h"
#else
#include <dlfcn.h>
#endif

namespace qpc {

namespace {

// Held while the library is loaded or switched; it guards `caminho_trocado` and the writing of
// `funcoes`.
std::mutex mutex_libpq;
QString caminho_trocado;
FuncoesLibpq funcoes;
// Null until `funcoes` holds a complete table, so a non-null value means every function was found.
std::atomic<const FuncoesLibpq*> carregadas{nullptr};

QString texto_da_falha(const QString& motivo)
{
    return QStringLiteral("A biblioteca do PostgreSQL (libpq) não pôde ser carregada: %1").arg(motivo);
}

#ifdef _WIN32
using Biblioteca = HMODULE;

QString ultimo_erro()
{
    // Read before anything else, since a later Windows call may overwrite the thread's last error.
    const DWORD codigo = GetLastError();
    wchar_t* texto = nullptr;
    // With ALLOCATE_BUFFER the function stores a new buffer's address in `texto`, hence the cast
    // of a pointer to a pointer. On failure `texto` stays null, which LocalFree accepts, and the
    // bare error number is shown instead.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    QString saida = n ? QString::fromWCharArray(texto, static_cast<int>(n)).trimmed()
                      : QStringLiteral("erro %1").arg(codigo);
    LocalFree(texto);
    return saida;
}

// Never by the search order, which looks in the current folder first: a
// libpq.dll planted beside a .qpcx the user opened would run in the program.
// The program's folder, by full path; its own DLLs (OpenSSL) are then looked
// for beside it.
Biblioteca abrir(const QString& pedido, QString& caminho, QString& erro)
{
    caminho = pedido;
    // A bare name is tied to the program's folder too: with the program in C:\QPC, an empty
    // request becomes C:\QPC\libpq.dll and "outra.dll" becomes C:\QPC\outra.dll. A full path is
    // kept.
    if (pedido.isEmpty() || QDir::isRelativePath(pedido)) {
        wchar_t programa[32768];
        const DWORD n = GetModuleFileNameW(nullptr, programa, static_cast<DWORD>(std::size(programa)));
        const QString pasta =
            QFileInfo(QString::fromWCharArray(programa, static_cast<int>(n))).absolutePath();
        caminho = pasta + QLatin1Char('/') + (pedido.isEmpty() ? QStringLiteral("libpq.dll") : pedido);
    }
    // LoadLibraryExW needs backslashes in a path, while Qt builds it with forward slashes.
    caminho = QDir::toNativeSeparators(caminho);
    const std::wstring largo = caminho.toStdWString();
    Biblioteca b = LoadLibraryExW(largo.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!b)
        erro = caminho + QStringLiteral(": ") + ultimo_erro();
    return b;
}

void* simbolo(Biblioteca b, const char* nome)
{
    FARPROC f = GetProcAddress(b, nome);
    void* p = nullptr;
    static_assert(sizeof(f) == sizeof(p), "ponteiro de função do tamanho de um ponteiro");
    // The bits are copied because C++ does not guarantee a cast between function and object
    // pointers; the assertion above makes sure that none are cut off.
    std::memcpy(&p, &f, sizeof(p));
    return p;
}
#else
using Biblioteca = void*;

Biblioteca abrir(const QString& pedido, QString& caminho, QString& erro)
{
    caminho = pedido.isEmpty() ? QStringLiteral("libpq.so.5") : pedido;
    // RTLD_NOW resolves the library's own symbols here, so a missing dependency fails at the load
    // and not in the middle of a later call. RTLD_LOCAL keeps its symbols from serving libraries
    // loaded afterwards.
    Biblioteca b = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!b) {
        const char* texto = dlerror();
        erro = texto ? QString::fromLocal8Bit(texto) : caminho;
    }
    return b;
}

void* simbolo(Biblioteca b, const char* nome)
{
    return dlsym(b, nome);
}
#endif

// A missing function is noted in `faltando` and leaves `destino` null; the search goes on, so the
// caller can name all the missing ones in a single message.
template <typename Funcao>
void procurar(Biblioteca b, const char* nome, Funcao& destino, QStringList& faltando)
{
    void* p = simbolo(b, nome);
    if (!p)
        faltando << QString::fromLatin1(nome);
    static_assert(sizeof(destino) == sizeof(p), "ponteiro de função do tamanho de um ponteiro");
    std::memcpy(&destino, &p, sizeof(p));
}

} // namespace

const FuncoesLibpq* libpq_carregada(QString* erro)
{
    // The acquire pairs with the release store at the end of the load: a thread that sees the
    // pointer also sees the filled table.
    if (const FuncoesLibpq* f = carregadas.load(std::memory_order_acquire))
        return f;
    const std::lock_guard<std::mutex> trava(mutex_libpq);
    // Checked again under the lock, because another thread may have finished loading while this
    // one waited.
    if (const FuncoesLibpq* f = carregadas.load(std::memory_order_acquire))
        return f;
    QString caminho;
    QString motivo;
    // Never closed: a connection made through it may outlive any caller.
    const Biblioteca b = abrir(caminho_trocado, caminho, motivo);
    if (!b) {
        if (erro)
            *erro = texto_da_falha(motivo);
        return nullptr;
    }
    // Filled in a local table first, so a library that lacks a function never leaves a half-filled
    // `funcoes` behind.
    FuncoesLibpq t{};
    QStringList faltando;
// The one name serves as both the text looked up and the member filled, so the two cannot drift
// apart. A function added to FuncoesLibpq needs its line here, or its pointer stays null.
#define QPC_PROCURAR(nome) procurar(b, #nome, t.nome, faltando)
    QPC_PROCURAR(PQconnectdbParams);
    QPC_PROCURAR(PQstatus);
    QPC_PROCURAR(PQconnectionNeedsPassword);
    QPC_PROCURAR(PQerrorMessage);
    QPC_PROCURAR(PQfinish);
    QPC_PROCURAR(PQsendQueryParams);
    QPC_PROCURAR(PQsetSingleRowMode);
    QPC_PROCURAR(PQgetResult);
    QPC_PROCURAR(PQresultStatus);
    QPC_PROCURAR(PQresultErrorField);
    QPC_PROCURAR(PQclear);
    QPC_PROCURAR(PQgetisnull);
    QPC_PROCURAR(PQgetvalue);
    QPC_PROCURAR(PQgetlength);
    QPC_PROCURAR(PQexecParams);
    QPC_PROCURAR(PQexec);
    QPC_PROCURAR(PQcmdTuples);
    QPC_PROCURAR(PQconninfoParse);
    QPC_PROCURAR(PQconninfoFree);
    QPC_PROCURAR(PQfreemem);
    QPC_PROCURAR(PQsslAttributeNames);
#undef QPC_PROCURAR
    if (!faltando.isEmpty()) {
        if (erro)
            *erro = texto_da_falha(
                QStringLiteral("%1 não tem %2").arg(caminho, faltando.join(QStringLiteral(", "))));
        return nullptr;
    }
    funcoes = t;
    // Published last, once `funcoes` is complete, since readers on the fast path take no lock.
    carregadas.store(&funcoes, std::memory_order_release);
    return &funcoes;
}

const FuncoesLibpq& libpq()
{
    QString erro;
    if (const FuncoesLibpq* f = libpq_carregada(&erro))
        return *f;
    throw FalhaBanco(FalhaBanco::Etapa::abertura, erro.toStdString());
}

void trocar_biblioteca_libpq(const QString& caminho)
{
    const std::lock_guard<std::mutex> trava(mutex_libpq);
    caminho_trocado = caminho;
    carregadas.store(nullptr, std::memory_order_release);
}

} // namespace qpc
