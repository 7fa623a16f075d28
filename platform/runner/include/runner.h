/* SPDX-License-Identifier: MIT */
/* Program-runner library: starts a program with an exact argument list and
 * waits for it to end. No command interpreter is involved, so no character of
 * an argument can change what is run. */
#ifndef RUNNER_H
#define RUNNER_H

#ifdef __cplusplus
/* A throw inside the library ends there (std::terminate), never in a C caller. */
#define RUNNER_NOEXCEPT noexcept
extern "C" {
#else
#define RUNNER_NOEXCEPT
#endif

/* Runs the program at `path` (an absolute or relative file name; the search
 * path is not consulted) with the arguments `arg`, ... ended by a null pointer:
 * the program sees argv[0] = path, then each argument unchanged. `arg` itself
 * may be the terminating null pointer. The program shares the caller's
 * standard input, output, error and environment; standard output and error
 * are flushed first. Blocks until the program has ended; a wait interrupted
 * by a signal is resumed.
 * Returns the program's wait status as waitpid reports it (0 when it exited
 * with 0), or -1 when `path` is null, the program could not be started
 * (errno tells why) or the wait failed. */
int run_program_wait(const char *path, const char *arg, ...) RUNNER_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
