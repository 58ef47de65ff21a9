#pragma once

#include "registry/conexao_sql.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace qpc {

// The pieces every QPC80.db operation is made of: one connection per
// operation, statements of fixed text with bound parameters, and failures as
// FalhaBanco with the engine's own text.

struct FecharBanco {
    void operator()(sqlite3* db) const;
};
using BancoAberto = std::unique_ptr<sqlite3, FecharBanco>;

// How long a statement waits for a file that another connection holds (a
// second instance, another workstation, a batch of emissions) before it fails
// with "database is locked". The program takes it from its settings,
// qpc80-cli from --espera-banco; it holds for connections opened afterwards.
constexpr int ESPERA_BANCO_PADRAO_MS = 5000;
void definir_espera_banco_ms(int ms);
int espera_banco_ms();
// The wait the user chose in the program's settings (key "espera_banco_s",
// in seconds), or ESPERA_BANCO_PADRAO_MS; made the current one.
void aplicar_espera_banco_preferida();
inline const char* const CHAVE_ESPERA_BANCO = "espera_banco_s";

// Opens an existing file only: a missing one is "unable to open database
// file", never a new empty database. Statements wait for a held file as long
// as espera_banco_ms() says. Throws FalhaBanco (abertura).
BancoAberto abrir_banco(const QString& caminho);

// One prepared statement with its parameters bound, finalized on every path,
// a failed bind included. Failures throw FalhaBanco (comando) with the
// engine's text.
class ComandoBanco : public LinhaBanco {
public:
    // An empty QVariant binds NULL, a whole number an integer, anything else
    // text.
    ComandoBanco(sqlite3* db, const char* sql, const QVariantList& parametros);
    ~ComandoBanco() override;
    ComandoBanco(const ComandoBanco&) = delete;
    ComandoBanco& operator=(const ComandoBanco&) = delete;

    // True while a row is ready.
    bool passo();
    // The column's text; NULL gives a null QString.
    QString coluna(int i) const override;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// A statement without parameters, run to its end.
void executar(sqlite3* db, const char* sql);
// `mudanca` inside one transaction, committed before returning; a failure
// rolls it back and is thrown on.
void em_transacao(sqlite3* db, const std::function<void()>& mudanca);

} // namespace qpc
