#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

namespace qpc::teste {

// Lowers the file-size limit so writes fail as on a full disk, whoever runs
// the test (a read-only folder does not stop root).
class DiscoCheio {
public:
    DiscoCheio()
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit pouco = antes_;
        pouco.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &pouco);
    }
    ~DiscoCheio()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinal_);
    }

private:
    rlimit antes_{};
    void (*sinal_)(int) = nullptr;
};

} // namespace qpc::teste
#endif
