#pragma once

// A catalogue the program cannot write, whoever runs the tests: permission bits do not
// stop root, so the limit on the size of files this process may write is set to zero.
// Every write then fails as on a read-only or full disk, and the old file stays.

#include <sys/resource.h>

#include <csignal>

namespace tovrin::testing {

class FailingWrites {
public:
    FailingWrites() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FailingWrites() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace tovrin::testing
