/*
 * Makes file writes fail for a while, or runs code in a child process without root's rights.
 */
#include "tests/support/limits.hpp"

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

namespace testing_support {

FileSizeLimit::FileSizeLimit(long bytes) {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    old_soft_ = static_cast<long>(r.rlim_cur);
    // The soft limit alone changes, so the destructor can raise it again without privileges.
    r.rlim_cur = static_cast<rlim_t>(bytes);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
    setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(old_soft_);
    setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, old_handler_);
}

int runUnprivileged(const std::function<int()>& body) {
    // Otherwise buffered output would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The user id goes last, since without root the groups could no longer be changed.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        const int rc = body();
        std::fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testing_support
