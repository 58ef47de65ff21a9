#pragma once

#include <QDateTime>
#include <QString>

namespace qpc {

// Who holds a number reserved in the register while its PDF is written: the
// machine, the process and when it started, in the forms stored with the row.
struct DonoEmissao {
    QString maquina;
    qint64 processo = 0;
    QDateTime inicio; // UTC
};

// This process, now.
DonoEmissao dono_deste_processo();
// This machine's name as the register stores it.
QString maquina_local();
// Whether a process with this id runs on this machine and can be the one
// that reserved at `reservado_em`: one started after that instant only
// reuses the id (Windows hands ids out again soon). A process of another
// user counts as running, and so does one whose start cannot be read; an
// invalid `reservado_em` compares nothing.
bool processo_em_execucao(qint64 processo, const QDateTime& reservado_em);

// Instants in the register's owner columns: UTC, "2026-03-05T14:07:09.123Z",
// so machines in other time zones compare them as they are.
QString texto_instante(const QDateTime& instante);
QDateTime ler_instante(const QString& texto);

} // namespace qpc
