// SPDX-License-Identifier: MIT
// Starts programs with posix_spawn rather than fork and exec: it does not copy
// the caller's address space, is safe in a threaded caller and, unlike a
// forked child that fails in exec, reports a program that cannot be started
// to the caller instead of through an exit code.
#include "runner.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

extern char **environ;

namespace {

int spawn_and_wait(const char *path, char *const argv[])
{
    std::fflush(stdout);
    std::fflush(stderr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, 0) == pid)
            return status;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

extern "C" int run_program_wait(const char *path, const char *arg, ...) noexcept
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    std::vector<char *> argv;
    bool complete = true;
    va_list ap;
    va_start(ap, arg);
    try {
        argv.push_back(const_cast<char *>(path));
        for (const char *a = arg; a; a = va_arg(ap, const char *))
            argv.push_back(const_cast<char *>(a));
        argv.push_back(nullptr);
    } catch (const std::bad_alloc &) {
        complete = false;
    }
    va_end(ap);
    if (!complete) {
        errno = ENOMEM;
        return -1;
    }
    return spawn_and_wait(path, argv.data());
}
