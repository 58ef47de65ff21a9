#pragma once

#include <QThread>

#include <exception>
#include <memory>
#include <utility>

namespace qpc::teste {

// Runs `f` on a fresh QThread and waits for it, as the program's download
// worker does with the serial port; what `f` throws is thrown here.
template <typename F> auto em_qthread(F&& f)
{
    std::exception_ptr erro;
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        std::unique_ptr<QThread> t(QThread::create([&] {
            try {
                f();
            } catch (...) {
                erro = std::current_exception();
            }
        }));
        t->start();
        t->wait();
        if (erro)
            std::rethrow_exception(erro);
    } else {
        std::optional<R> r;
        em_qthread([&] { r.emplace(f()); });
        return std::move(*r);
    }
}

} // namespace qpc::teste
