/*
 * Decides which database the program uses and turns that choice into a libpq connection string.
 * conexao_escolhida brings the sources together: a value set by definir_conexao_escolhida wins
 * over the saved settings, and an empty result stands for the local file. Strings are taken apart
 * by libpq's own parser through ler_opcoes, which serves both the validation and the server name
 * shown to the user. The command's value is shared state, guarded by a mutex.
 */
#include "registry/escolha_banco.h"

#include "core/preferencias.h"

#include "registry/biblioteca_libpq.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace qpc {

namespace {

const QString GRUPO = QStringLiteral("banco_dados");
const QString LOCAL = QStringLiteral("local");

// unique_ptr calls this only for a non-null array, which exists only once libpq was loaded, so
// libpq() is not reached without the library.
struct LiberarOpcoes {
    void operator()(PQconninfoOption* o) const { libpq().PQconninfoFree(o); }
};
using Opcoes = std::unique_ptr<PQconninfoOption, LiberarOpcoes>;

// Null when libpq cannot be loaded or the string does not parse; erro may be null when the caller
// does not need the reason.
Opcoes ler_opcoes(const QString& conexao, QString* erro)
{
    const FuncoesLibpq* pq = libpq_carregada(erro);
    if (!pq)
        return nullptr;
    char* bruto = nullptr;
    Opcoes opcoes(pq->PQconninfoParse(conexao.toUtf8().constData(), &bruto));
    // The message belongs to libpq, so it is freed even when the caller passed no erro.
    if (bruto) {
        if (erro)
            *erro = QString::fromUtf8(bruto).trimmed();
        pq->PQfreemem(bruto);
    }
    return opcoes;
}

// The array ends at an entry with a null keyword, and an option the string does not set has a null
// val. Unset options, unknown keys and a null array all give an empty string.
QString valor(const PQconninfoOption* opcoes, const char* chave)
{
    for (const PQconninfoOption* o = opcoes; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, chave) == 0 && o->val)
            return QString::fromUtf8(o->val);
    return QString();
}

// A value in a connection string: quoted, with its quotes and backslashes
// escaped, so a name with blanks or quotes stays one value.
QString citado(QString texto)
{
    // Backslashes go first: a'b becomes 'a\'b'. With quotes first, the backslash just added would
    // be doubled and the quote would end the value early.
    texto.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    texto.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

std::mutex mutex_escolhida;
QString conexao_do_comando;

} // namespace

// Blank fields are left out so that libpq applies its own defaults. With host srv, banco lab and
// the rest untouched the result is host='srv' dbname='lab' sslmode='prefer'.
QString EscolhaBanco::conexao() const
{
    if (!servidor)
        return QString();
    QStringList partes;
    const std::pair<const char*, const QString*> campos[] = {
        {"host", &host}, {"port", &porta}, {"dbname", &banco}, {"user", &usuario}, {"sslmode", &modo_ssl}};
    for (const auto& [chave, campo] : campos)
        if (!campo->trimmed().isEmpty())
            partes << QString::fromLatin1(chave) + QLatin1Char('=') + citado(campo->trimmed());
    return partes.join(QLatin1Char(' '));
}

bool EscolhaBanco::operator==(const EscolhaBanco& outra) const
{
    return servidor == outra.servidor && host == outra.host && porta == outra.porta && banco == outra.banco &&
           usuario == outra.usuario && modo_ssl == outra.modo_ssl;
}

EscolhaBanco escolha_salva()
{
    QSettings s = preferencias_programa();
    s.beginGroup(GRUPO);
    EscolhaBanco e;
    // Any other value, or none saved yet, means the local file.
    e.servidor = s.value(QStringLiteral("tipo")).toString() == QLatin1String("postgresql");
    e.host = s.value(QStringLiteral("host")).toString();
    e.porta = s.value(QStringLiteral("porta")).toString();
    e.banco = s.value(QStringLiteral("banco")).toString();
    e.usuario = s.value(QStringLiteral("usuario")).toString();
    // The fallback is the struct's own initial value, so settings without this key keep "prefer".
    e.modo_ssl = s.value(QStringLiteral("modo_ssl"), e.modo_ssl).toString();
    return e;
}

void salvar_escolha(const EscolhaBanco& e)
{
    QSettings s = preferencias_programa();
    s.beginGroup(GRUPO);
    // The server fields are saved even when the local file is chosen, so switching back finds them
    // filled.
    s.setValue(QStringLiteral("tipo"), e.servidor ? QStringLiteral("postgresql") : LOCAL);
    s.setValue(QStringLiteral("host"), e.host);
    s.setValue(QStringLiteral("porta"), e.porta);
    s.setValue(QStringLiteral("banco"), e.banco);
    s.setValue(QStringLiteral("usuario"), e.usuario);
    s.setValue(QStringLiteral("modo_ssl"), e.modo_ssl);
}

QStringList modos_ssl()
{
    // A libpq without SSL lists no attribute of an SSL library; no libpq,
    // no server to choose a mode for.
    const FuncoesLibpq* pq = libpq_carregada(nullptr);
    if (!pq)
        return {};
    const char* const* atributos = pq->PQsslAttributeNames(nullptr);
    if (!atributos || !atributos[0])
        return {};
    return {QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
}

void validar_conexao(const QString& conexao)
{
    QString erro;
    // Checked before parsing so that a library that cannot be loaded is reported with its own
    // text, not as an invalid address.
    if (!libpq_carregada(&erro))
        throw std::invalid_argument(erro.toStdString());
    const Opcoes opcoes = ler_opcoes(conexao, &erro);
    if (!opcoes)
        throw std::invalid_argument(QStringLiteral("Endereço do banco inválido: %1")
                                        .arg(erro.isEmpty() ? conexao : erro)
                                        .toStdString());
    // PQconninfoParse fills in no defaults, so a PGPASSWORD in the environment does not count
    // here, only a password in the string.
    if (!valor(opcoes.get(), "password").isEmpty())
        throw std::invalid_argument(
            "O endereço do banco não pode conter a senha (ela ficaria visível na lista de processos): "
            "use o arquivo de senhas do PostgreSQL (PGPASSFILE; pgpass.conf no Windows).");
}

void definir_conexao_escolhida(const QString& conexao)
{
    // Validation runs before the assignment: when it throws, the previous choice stays in force.
    if (!conexao.isEmpty() && conexao != LOCAL)
        validar_conexao(conexao);
    const std::lock_guard<std::mutex> trava(mutex_escolhida);
    conexao_do_comando = conexao;
}

QString conexao_escolhida()
{
    {
        // The inner block releases the mutex before the settings are read.
        const std::lock_guard<std::mutex> trava(mutex_escolhida);
        if (conexao_do_comando == LOCAL)
            return QString();
        if (!conexao_do_comando.isEmpty())
            return conexao_do_comando;
    }
    return escolha_salva().conexao();
}

QString descrever_servidor(const QString& conexao)
{
    const Opcoes opcoes = ler_opcoes(conexao, nullptr);
    // A string that does not parse is shown as it was given. Otherwise srv, 5433 and lab give
    // "srv:5433 (banco lab)", and a string without a host shows localhost.
    if (!opcoes)
        return conexao;
    const QString host = valor(opcoes.get(), "host");
    const QString porta = valor(opcoes.get(), "port");
    const QString banco = valor(opcoes.get(), "dbname");
    QString servidor = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!porta.isEmpty())
        servidor += QLatin1Char(':') + porta;
    return banco.isEmpty() ? servidor : QStringLiteral("%1 (banco %2)").arg(servidor, banco);
}

QString texto_sem_conexao(const QString& conexao, const QString& erro)
{
    // Both texts go into one arg call, so a "%2" inside the server's name is not taken for the
    // place of the error.
    return QStringLiteral("Não foi possível conectar ao servidor PostgreSQL %1: %2")
        .arg(descrever_servidor(conexao), erro);
}

} // namespace qpc
