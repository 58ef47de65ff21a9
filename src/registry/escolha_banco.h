#pragma once

#include <QString>
#include <QStringList>

namespace qpc {

// Where the clients and the register are: the local QPC80.db beside the
// program (the default) or a PostgreSQL server shared by the lab's
// workstations. The choice is kept in the program's settings, group
// "banco_dados"; the password never is (libpq's password file, or asked at
// connection).
struct EscolhaBanco {
    bool servidor = false;
    QString host;
    QString porta; // empty: libpq's default (5432)
    QString banco;
    QString usuario;
    QString modo_ssl = QStringLiteral("prefer");

    // The libpq connection string of the fields; empty for the local file.
    QString conexao() const;
    bool operator==(const EscolhaBanco& outra) const;
};

EscolhaBanco escolha_salva();
void salvar_escolha(const EscolhaBanco& escolha);

// The modes libpq knows, for the window; none when this libpq was built
// without SSL.
QStringList modos_ssl();

// Throws std::invalid_argument with the reason in Portuguese: not a libpq
// connection string, or one holding a password (it would show in the list of
// processes and in the settings).
void validar_conexao(const QString& conexao);

// For qpc80-cli --banco: a connection string (validated), "local" for
// QPC80.db whatever the settings say, empty to follow the settings.
void definir_conexao_escolhida(const QString& conexao);
// The connection string the program uses now (qpc80-cli's --banco, else the
// settings); empty for the local file.
QString conexao_escolhida();

// How boxes name the server: "host:porta (banco nome)", the parts the
// string gives.
QString descrever_servidor(const QString& conexao);
// "Não foi possível conectar ao servidor PostgreSQL X: ERRO"
QString texto_sem_conexao(const QString& conexao, const QString& erro);

} // namespace qpc
