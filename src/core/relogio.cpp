/*
 * Hands out the clock through one process-wide pointer, which starts at the system clock and is
 * never null.
 */
#include "core/relogio.h"

namespace qpc {

namespace {

class RelogioSistema final : public Relogio {
public:
    QDateTime agora() const override { return QDateTime::currentDateTime(); }
};

RelogioSistema sistema;
Relogio* atual = &sistema;

} // namespace

Relogio& relogio()
{
    return *atual;
}

void definir_relogio(Relogio* r)
{
    atual = r ? r : &sistema;
}

QString formatar_data(const QDate& d)
{
    // Day and month are zero-padded: 5 March 2024 gives 05/03/2024.
    return QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year());
}

} // namespace qpc
