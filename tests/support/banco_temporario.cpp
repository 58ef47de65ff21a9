/*
 * Gives a test a throwaway folder holding QPC80.db and config.json. Paths all derive from the one
 * temporary directory, which goes away with the object. SQL text from esquema() is meant for
 * executar(), which opens and closes the database on each call, so no connection stays open
 * between steps.
 */
#include "support/banco_temporario.h"

#include "core/arquivos.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace qpc::teste {

QString BancoTemporario::esquema(const QString& idiomas)
{
    QString sql = QStringLiteral("CREATE TABLE CLIENTE (id_cliente INTEGER PRIMARY KEY, des_cliente TEXT, "
                                 "end_cliente TEXT); CREATE TABLE IDIOMA (idioma TEXT);");
    // Empty `idiomas` leaves IDIOMA without rows, since VALUES with nothing after it would be a
    // syntax error.
    if (!idiomas.isEmpty())
        sql += QStringLiteral("INSERT INTO IDIOMA (idioma) VALUES %1;").arg(idiomas);
    return sql;
}

BancoTemporario::BancoTemporario()
{
    if (!dir_.isValid())
        throw std::runtime_error("pasta temporária indisponível");
}

QString BancoTemporario::pasta() const
{
    return QDir::toNativeSeparators(dir_.path()) + QDir::separator();
}

QString BancoTemporario::caminho() const
{
    return pasta() + QStringLiteral("QPC80.db");
}

void BancoTemporario::executar(const QString& sql) const
{
    sqlite3* bruto = nullptr;
    const int rc = sqlite3_open_v2(caminho().toUtf8().constData(), &bruto,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails; owning it before the check
    // closes it on each path and keeps it alive for sqlite3_errmsg.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(bruto, sqlite3_close_v2);
    if (rc != SQLITE_OK ||
        sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
}

void BancoTemporario::copiar_de(const QString& arquivo) const
{
    // QFile::copy refuses to overwrite, so the old database goes first.
    QFile::remove(caminho());
    if (!QFile::copy(arquivo, caminho()))
        throw std::runtime_error("cópia impossível: " + arquivo.toStdString());
}

void BancoTemporario::configurar_pasta_certificados(const QString& destino) const
{
    const nlohmann::json config = {{"tk_vars", {{"pasta", destino.toStdString()}}}};
    gravar_atomico(pasta() + QStringLiteral("config.json"), QByteArray::fromStdString(config.dump()));
}

void BancoTemporario::configurar_sem_ajustes() const
{
    gravar_atomico(pasta() + QStringLiteral("config.json"), QByteArrayLiteral("{}"));
}

} // namespace qpc::teste
