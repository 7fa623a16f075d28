// SPDX-License-Identifier: MIT
// Starting a program as a child with a chosen standard input and waiting for it.
#include "session/child_process.hpp"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace lumo::session {

int run_child_and_wait(const char *path, char *const argv[], int stdin_fd)
{
    // Whatever is buffered now would otherwise be written by both processes.
    std::fflush(stdout);
    std::fflush(stderr);

    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Only async-signal-safe calls from here on; _exit, not exit, so the
        // child runs none of the parent's exit handlers and flushes nothing.
        if (stdin_fd >= 0) {
            if (stdin_fd == 0) {
                const int flags = fcntl(0, F_GETFD);
                if (flags < 0 || fcntl(0, F_SETFD, flags & ~FD_CLOEXEC) < 0)
                    _exit(127);
            } else if (dup2(stdin_fd, 0) < 0) {
                _exit(127);
            }
        }
        execv(path, argv);
        _exit(127);
    }

    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, 0) == pid)
            return status;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace lumo::session
