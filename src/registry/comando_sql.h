#pragma once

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
namespace sql {

struct FecharBanco {
    void operator()(sqlite3* db) const;
};
using Banco = std::unique_ptr<sqlite3, FecharBanco>;

// Opens an existing file only: a missing one is "unable to open database
// file", never a new empty database. Throws FalhaBanco (abertura).
Banco abrir(const QString& caminho);

// One prepared statement with its parameters bound, finalized on every path.
// An empty QVariant binds NULL, a whole number an integer, anything else
// text (an empty QString too).
class Comando {
public:
    Comando(sqlite3* db, const char* sql, const QVariantList& parametros = {});
    ~Comando();
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    // True while a row is ready.
    bool passo();
    // The column's text; a NULL gives a null QString.
    QString coluna(int i) const;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// A statement without parameters, run to its end.
void executar(sqlite3* db, const char* sql);
// `mudanca` inside one transaction, committed before returning; a failure
// rolls it back and is thrown on.
void em_transacao(sqlite3* db, const std::function<void()>& mudanca);

// The typed text as a "contains" pattern for LIKE ... ESCAPE '\', in which
// the user's "%" and "_" stand for themselves.
QString padrao_contido(QString texto);

} // namespace sql
} // namespace qpc
