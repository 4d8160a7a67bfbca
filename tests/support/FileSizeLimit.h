#pragma once
// Makes file writes fail for real, also when the tests run as root (where
// folder rights can't stop a write): runs `fn` with the process's file-size
// limit lowered, ignoring the signal the kernel sends on a write past it.
#include <sys/resource.h>

#include <csignal>

namespace testsupport {

template <class Fn>
auto WithFileSizeLimit(rlim_t bytes, Fn&& fn) {
    // The limit is set before `fn` and restored after it, whatever it returns.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    struct Guard {
        rlimit old;
        void (*handler)(int);
        ~Guard() {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, handler);
        }
    } guard{old, handler};
    return fn();
}

}  // namespace testsupport
