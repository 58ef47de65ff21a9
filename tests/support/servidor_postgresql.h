#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qpc::teste {

inline const QString USUARIO_COM_SENHA = QStringLiteral("tecnico");
inline const QString SENHA_DE_TESTE = QStringLiteral("senha-do-teste");

// A PostgreSQL 15 server of the test program's own: initdb and pg_ctl from
// the Debian package on a temporary folder, listening only on a socket in
// that folder (no TCP). initdb refuses to run as root, so under root (CI) the
// server runs as the unprivileged user "nobody", which owns the folder. The
// server is stopped and the folder removed with the object.
class ServidorPostgresql {
public:
    // The one server of this test program, started at the first call; null
    // when it cannot run here, with the reason in `motivo`.
    static ServidorPostgresql* do_teste(QString* motivo = nullptr);

    ~ServidorPostgresql();

    // A new empty database (no tables); its libpq connection string.
    QString banco_vazio();
    // A new database with the program's tables (as criar-banco --postgresql
    // makes them); its connection string.
    QString banco_novo();
    // The same database as a user the server asks a password of
    // (SENHA_DE_TESTE).
    static QString conexao_com_senha(const QString& conexao_banco);
    // The server's folder (its socket is there).
    QString pasta() const;
    // A string of a server that is not there (a socket folder without one).
    QString conexao_inexistente() const;

    // Runs SQL on the database of `conexao` as the superuser; throws
    // std::runtime_error with the server's text.
    static void executar(const QString& conexao, const QString& sql);

private:
    ServidorPostgresql() = default;
    QString iniciar();
    QString conexao(const QString& banco) const;

    QTemporaryDir pasta_{QDir::tempPath() + QStringLiteral("/qpc80-servidor-teste-XXXXXX")};
    bool iniciado_ = false;
    int bancos_ = 0;
};

// In a test: the server, or GTEST_SKIP with the reason when it cannot run.
#define QPC80_SERVIDOR_OU_PULAR(var)                                                                         \
    QString motivo_##var;                                                                                    \
    ::qpc::teste::ServidorPostgresql* var = ::qpc::teste::ServidorPostgresql::do_teste(&motivo_##var);       \
    if (!var)                                                                                                \
    GTEST_SKIP() << motivo_##var.toStdString()

} // namespace qpc::teste
