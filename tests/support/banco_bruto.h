#pragma once

#include <QString>

#include <memory>

struct sqlite3;

namespace qpc::teste {

// Another program's connection to a database file, holding it for its life
// with `sql` ("BEGIN EXCLUSIVE"); the failure of `sql` fails the test.
class OutraConexao {
public:
    OutraConexao(const QString& caminho, const char* sql);

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_;
};

// A short busy wait for the test's length: a locked file fails at once
// instead of after the program's default wait.
class EsperaBancoCurta {
public:
    explicit EsperaBancoCurta(int ms = 100);
    ~EsperaBancoCurta();
    EsperaBancoCurta(const EsperaBancoCurta&) = delete;
    EsperaBancoCurta& operator=(const EsperaBancoCurta&) = delete;

private:
    int antes_;
};

// The rows of one query on the file, read-only: the columns of a row joined
// by '|', NULL as "NULL", the rows by '\n'.
QString consultar_banco(const QString& caminho, const char* sql);

} // namespace qpc::teste
