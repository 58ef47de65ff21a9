#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace qpc {

// One row of a query, valid only while the callback that receives it runs.
class LinhaBanco {
public:
    virtual ~LinhaBanco() = default;
    // The column's text; NULL gives a null QString.
    virtual QString coluna(int i) const = 0;
};

// One open connection to the database the program uses: the local QPC80.db
// or the lab's server. The clients and the register are written once over
// it: every statement has a fixed text that both engines read the same way,
// with "?1", "?2", ... for its parameters, and what the user typed reaches
// the engine only through them. An empty QVariant binds NULL, a whole number
// an integer, anything else text. Every failure throws FalhaBanco with the
// engine's text. What differs between the engines (how a write waits for
// another, the register's schema) lives in the implementations.
class ConexaoSql {
public:
    virtual ~ConexaoSql() = default;

    // Runs a query and hands each row to `por_linha` as it arrives.
    virtual void consultar(const char* sql, const QVariantList& parametros,
                           const std::function<void(const LinhaBanco&)>& por_linha) = 0;
    // Runs one statement that changes rows; how many it changed.
    virtual int executar(const char* sql, const QVariantList& parametros) = 0;
    // `mudanca` inside one write transaction, committed before returning; a
    // failure rolls it back and is thrown on. Two writers never both read
    // before either writes: the local file lets one wait for the other; the
    // server runs `mudanca` again when another workstation's write made it
    // break a unique rule, so `mudanca` must start afresh each time.
    virtual void em_transacao(const std::function<void()>& mudanca) = 0;

    // Before a read of the register: false when the database has no register
    // yet (an older QPC80.db), which is then left untouched; one written by
    // an earlier build is brought up to date.
    virtual bool registro_legivel() = 0;
    // Before a write to the register: its table made or brought up to date.
    virtual void preparar_registro() = 0;
};

// The typed text as a "contains" pattern for the search expression both
// engines read alike, `lower(coluna) LIKE ?N ESCAPE '\'`: A to Z match
// either case and accented letters only themselves; the user's own "%" and
// "_" stay wildcards, a backslash is only itself.
QString padrao_contido(const QString& texto);

} // namespace qpc
