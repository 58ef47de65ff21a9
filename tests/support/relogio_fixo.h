#pragma once

#include "core/relogio.h"

namespace qpc::teste {

// A clock that says what the test sets; installed for the life of the object.
class RelogioFixo final : public Relogio {
public:
    explicit RelogioFixo(QDateTime instante) : instante_(std::move(instante)) { definir_relogio(this); }
    ~RelogioFixo() override { definir_relogio(nullptr); }
    QDateTime agora() const override { return instante_; }
    void definir(QDateTime instante) { instante_ = std::move(instante); }

private:
    QDateTime instante_;
};

} // namespace qpc::teste
