// SPDX-License-Identifier: MIT
// Starting a program as a child of the calling process and waiting for it.
#pragma once

namespace lumo::session {

// Flushes standard output and error, forks, and in the child runs `path` with
// `argv` through execv (no command interpreter); a child that cannot start
// the program ends with exit status 127. When `stdin_fd` is not negative the
// child reads its standard input from it; the parent keeps ownership of it.
// Waits for the child, resuming a wait interrupted by a signal, and returns
// its wait status, or -1 when fork or the wait failed.
int run_child_and_wait(const char *path, char *const argv[], int stdin_fd);

} // namespace lumo::session
