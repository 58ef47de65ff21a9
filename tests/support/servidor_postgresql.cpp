/*
 * Starts a private PostgreSQL server for a test program and hands out databases on it. The first
 * do_teste() call clears servers left by dead test programs, marks the folder with its own process
 * id, runs initdb, writes the access rules, starts the server and creates the password user. Later
 * calls reuse that server or the remembered failure. Setup reports trouble as text, empty for
 * success, while SQL errors inside a test leave as exceptions. The destructor stops the server
 * before its folder is removed.
 */
#include "support/servidor_postgresql.h"

#include "registry/conexao_postgresql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <mutex>
#include <stdexcept>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace qpc::teste {

namespace {

const QString PROGRAMAS = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString SUPERUSUARIO = QStringLiteral("qpc80");

struct Execucao {
    int codigo = -1;
    QString saida;
};

// Runs a server program, as "nobody" when this process is root.
Execucao rodar(const QString& programa, const QStringList& args)
{
    QString comando = PROGRAMAS + programa;
    QStringList argumentos = args;
#ifndef _WIN32
    if (geteuid() == 0) {
        // The real program's path must enter the list before `comando` is replaced by setpriv:
        // initdb becomes "setpriv --reuid=nobody ... -- /usr/lib/postgresql/15/bin/initdb ...".
        argumentos = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", comando} + args;
        comando = QStringLiteral("setpriv");
    }
#endif
    QProcess p;
    // Error output joins `saida`, which the callers put in their failure messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The server's messages in English and its locale fixed, whatever the
    // machine's environment says.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    ambiente.remove(QStringLiteral("PGDATA"));
    p.setProcessEnvironment(ambiente);
    p.start(comando, argumentos);
    // After two minutes the program is killed; the second wait collects it, and its abnormal end
    // gives -1.
    if (!p.waitForFinished(120000))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll()).trimmed()};
}

#ifndef _WIN32
// A test program killed by its time limit leaves its server running; the
// next one stops those whose program is gone (its id is in the folder).
void parar_servidores_abandonados()
{
    const QDir temporaria(QDir::tempPath());
    for (const QString& nome : temporaria.entryList({QStringLiteral("qpc80-servidor-teste-*")},
                                                    QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString pasta = temporaria.filePath(nome);
        QFile dono(pasta + "/dono");
        // No readable mark means no known owner, so the folder is left alone. This also skips a
        // folder whose program has not written its mark yet.
        if (!dono.open(QIODevice::ReadOnly))
            continue;
        const pid_t processo = static_cast<pid_t>(dono.readAll().trimmed().toLongLong());
        dono.close();
        // Signal 0 only asks whether the process exists. Just ESRCH proves it gone; EPERM means it
        // lives under another user. An empty or garbled mark reads as 0, which kill() would take
        // as the caller's own process group.
        if (processo <= 0 || kill(processo, 0) == 0 || errno != ESRCH)
            continue;
        // The server has to stop before the folder with its data is deleted.
        if (QFileInfo::exists(pasta + "/dados/postmaster.pid"))
            rodar("pg_ctl", {"-D", pasta + "/dados", "-m", "immediate", "-w", "stop"});
        QDir(pasta).removeRecursively();
    }
}
#endif

} // namespace

ServidorPostgresql* ServidorPostgresql::do_teste(QString* motivo)
{
    static std::mutex mutex;
    static std::unique_ptr<ServidorPostgresql> servidor;
    static QString falha;
    const std::lock_guard<std::mutex> trava(mutex);
    // A failure is kept in `falha`, so later tests get the same reason at once instead of trying
    // the whole start again.
    if (!servidor && falha.isEmpty()) {
        std::unique_ptr<ServidorPostgresql> novo(new ServidorPostgresql());
        falha = novo->iniciar();
        // On failure `novo` is destroyed at the end of this block, stopping the server if it had
        // already come up.
        if (falha.isEmpty())
            servidor = std::move(novo);
    }
    if (motivo)
        *motivo = falha;
    return servidor.get();
}

QString ServidorPostgresql::iniciar()
{
#ifdef _WIN32
    return QStringLiteral("o servidor PostgreSQL de teste só roda no Linux");
#else
    if (!QFileInfo(PROGRAMAS + "initdb").isExecutable() || !QFileInfo(PROGRAMAS + "pg_ctl").isExecutable())
        return QStringLiteral("PostgreSQL 15 não instalado (%1initdb): rode scripts/instalar-dependencias.sh")
            .arg(PROGRAMAS);
    if (!pasta_.isValid())
        return QStringLiteral("sem pasta temporária");
    parar_servidores_abandonados();
    QFile dono(pasta_.path() + "/dono");
    if (!dono.open(QIODevice::WriteOnly) || dono.write(QByteArray::number(getpid())) <= 0)
        return QStringLiteral("não foi possível marcar a pasta temporária");
    dono.close();
    // The folder was created by root, and initdb, run as nobody, must be able to create "dados"
    // inside it.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        if (!nobody || !nogroup)
            return QStringLiteral("sem o usuário nobody para rodar o servidor");
        if (chown(QFile::encodeName(pasta_.path()).constData(), nobody->pw_uid, nogroup->gr_gid) != 0)
            return QStringLiteral("não foi possível dar a pasta temporária ao usuário nobody");
    }
    const QString dados = pasta_.path() + "/dados";
    // pt_BR: the server's own folding of accented letters differs from A to
    // Z; the program's search must not depend on it.
    const Execucao init = rodar("initdb", {"-D", dados, "-U", SUPERUSUARIO, "--auth=trust", "-E", "UTF8",
                                           "--locale=pt_BR.UTF-8", "--no-sync"});
    if (init.codigo != 0)
        return QStringLiteral("initdb falhou: %1").arg(init.saida);
    // Every user of the socket is trusted but one, who must give a password:
    // the password file and the prompt are tried on it.
    QFile hba(dados + "/pg_hba.conf");
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("pg_hba.conf: %1").arg(hba.errorString());
    // The first matching line of pg_hba.conf decides, so the password user has to come before the
    // rule that trusts everyone. initdb creates this file, hence the rewrite after it and before
    // the start.
    hba.write(
        QStringLiteral("local all %1 scram-sha-256\nlocal all all trust\n").arg(USUARIO_COM_SENHA).toUtf8());
    hba.close();
    // The wait option makes pg_ctl return once the server accepts connections, so SQL can follow
    // directly. -F skips fsync, as this data need not survive a crash.
    const Execucao inicio =
        rodar("pg_ctl",
              {"-D", dados, "-l", pasta_.path() + "/servidor.log", "-w", "-t", "60", "-o",
               QStringLiteral("-k %1 -c listen_addresses='' -F -c max_connections=100").arg(pasta_.path()),
               "start"});
    if (inicio.codigo != 0) {
        QFile log(pasta_.path() + "/servidor.log");
        log.open(QIODevice::ReadOnly);
        return QStringLiteral("pg_ctl start falhou: %1 %2")
            .arg(inicio.saida, QString::fromUtf8(log.readAll()));
    }
    // Set before the role is created, so that if that step fails the destructor still stops the
    // running server.
    iniciado_ = true;
    try {
        executar(conexao("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2'")
                                          .arg(USUARIO_COM_SENHA, SENHA_DE_TESTE));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
#endif
}

ServidorPostgresql::~ServidorPostgresql()
{
    // Members are destroyed after this body, so pasta_ still exists while the server stops.
    if (iniciado_)
        rodar("pg_ctl", {"-D", pasta_.path() + "/dados", "-m", "immediate", "-w", "stop"});
}

QString ServidorPostgresql::conexao(const QString& banco) const
{
    // A host that begins with a slash is a socket folder to libpq. The port only names the socket
    // file there, so servers in different folders can all use 5432.
    return QStringLiteral("host=%1 port=5432 user=%2 dbname=%3").arg(pasta_.path(), SUPERUSUARIO, banco);
}

QString ServidorPostgresql::conexao_com_senha(const QString& conexao_banco)
{
    // libpq keeps the last value of a repeated keyword: "user=qpc80 dbname=teste_1 user=tecnico"
    // connects as tecnico.
    return conexao_banco + QStringLiteral(" user=%1").arg(USUARIO_COM_SENHA);
}

QString ServidorPostgresql::pasta() const
{
    return pasta_.path();
}

QString ServidorPostgresql::conexao_inexistente() const
{
    return QStringLiteral("host=%1/sem-servidor port=5432 user=%2 dbname=qpc80")
        .arg(pasta_.path(), SUPERUSUARIO);
}

void ServidorPostgresql::executar(const QString& conexao, const QString& sql)
{
    ConexaoPostgresql c(conexao);
    c.executar_script(sql.toUtf8().constData());
}

QString ServidorPostgresql::banco_vazio()
{
    // Counted up before use, so the first database is teste_1 and a number is not reused even if
    // CREATE DATABASE fails.
    const QString nome = QStringLiteral("teste_%1").arg(++bancos_);
    executar(conexao("postgres"), QStringLiteral("CREATE DATABASE %1").arg(nome));
    return conexao(nome);
}

QString ServidorPostgresql::banco_novo()
{
    const QString c = banco_vazio();
    ConexaoPostgresql servidor(c);
    // The transaction is opened and committed here around criar_tabelas_servidor(); an exception
    // from it skips the COMMIT.
    servidor.executar_script("BEGIN");
    criar_tabelas_servidor(servidor);
    servidor.executar_script("COMMIT");
    return c;
}

} // namespace qpc::teste
