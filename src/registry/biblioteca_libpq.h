#pragma once

#include <QString>

#include <libpq-fe.h>

namespace qpc {

// The libpq functions the program calls, looked up when a server database is
// first used: a lab on its local QPC80.db never loads libpq nor the ~20
// libraries it brings (Kerberos, LDAP, OpenSSL), which cost every process
// milliseconds and megabytes at start. libpq-fe.h gives the types only.
struct FuncoesLibpq {
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQconnectionNeedsPassword) PQconnectionNeedsPassword;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQsendQueryParams) PQsendQueryParams;
    decltype(&::PQsetSingleRowMode) PQsetSingleRowMode;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQclear) PQclear;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQexecParams) PQexecParams;
    decltype(&::PQexec) PQexec;
    decltype(&::PQcmdTuples) PQcmdTuples;
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQsslAttributeNames) PQsslAttributeNames;
};

// The functions, loading libpq on the first call (libpq.so.5; on Windows
// libpq.dll from the program's own folder, by its full path). Null when the
// library cannot be loaded or lacks a function, with "A biblioteca do
// PostgreSQL (libpq) não pôde ser carregada: ..." in `erro`.
const FuncoesLibpq* libpq_carregada(QString* erro);

// As libpq_carregada, but throws FalhaBanco (abertura) with that text.
const FuncoesLibpq& libpq();

// For tests: the library to load from now on instead of the usual one (a
// name or a full path); empty gives the usual one back.
void trocar_biblioteca_libpq(const QString& caminho);

} // namespace qpc
