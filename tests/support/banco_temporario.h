#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qpc::teste {

// A folder of its own for a client database, made by the test from SQL text
// (the program never creates one). The folder starts without QPC80.db.
class BancoTemporario {
public:
    // CLIENTE and IDIOMA as the installation ships them, with `idiomas`
    // (SQL values, e.g. "('pt_BR')") as the rows of IDIOMA.
    static QString esquema(const QString& idiomas = QStringLiteral("('pt_BR')"));

    BancoTemporario();

    // With the separator at the end, as local_instalado() gives it.
    QString pasta() const;
    QString caminho() const;

    // Runs `sql` on QPC80.db, creating the file when missing; throws
    // std::runtime_error with the engine's text.
    void executar(const QString& sql) const;
    // Makes QPC80.db the copy of another file (a broken fixture).
    void copiar_de(const QString& arquivo) const;
    // A config.json beside the database that sends certificates to `pasta`.
    void configurar_pasta_certificados(const QString& pasta) const;
    // A config.json of no settings beside the database: the defaults hold.
    void configurar_sem_ajustes() const;

private:
    QTemporaryDir dir_;
};

} // namespace qpc::teste
