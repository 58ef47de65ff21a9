#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace qpc {

// One prepared statement with its parameters bound as text, finalized on
// every path, a failed bind included. Failures throw FalhaBanco (comando)
// with the engine's text.
class ComandoBanco {
public:
    ComandoBanco(sqlite3* db, const char* sql, const QStringList& parametros);
    ~ComandoBanco();
    ComandoBanco(const ComandoBanco&) = delete;
    ComandoBanco& operator=(const ComandoBanco&) = delete;

    // True while a row is ready.
    bool passo();
    QString coluna(int i) const;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace qpc
