#pragma once

#include <QDate>
#include <QDateTime>

namespace qpc {

// Today and now, replaceable in tests (record dates, certificate file names).
class Relogio {
public:
    virtual ~Relogio() = default;
    virtual QDateTime agora() const = 0; // local time
    QDate hoje() const { return agora().date(); }
};

Relogio& relogio();
// Installs `r` (not owned; nullptr restores the system clock).
void definir_relogio(Relogio* r);

// dd/MM/yyyy, the form of every date the program writes.
QString formatar_data(const QDate& d);

} // namespace qpc
