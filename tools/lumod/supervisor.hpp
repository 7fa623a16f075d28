// SPDX-License-Identifier: MIT
// lumod's supervision of its modules: one child process per module, each
// serving the queue that lumod made for it. lumod opens every queue at
// once and starts a module's child when the first shell connects to it, as
// a socket-activating supervisor does, so a tree of many modules costs only
// the processes its shells use. A child that ends is started again, on the
// next connection and not before a back-off that grows while it keeps
// failing; SIGTERM or SIGINT ends every child and removes the queues. The
// queues stay open in lumod meanwhile, so a shell that connects while a
// child is restarted waits for the new one instead of being turned away.
#pragma once

#include "hux.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace lumod {

struct supervised_module {
    std::string name;
    hux_listener listener{-1, 0, 0, {}};
    pid_t pid = -1;
    long long started_ms = 0;
    long long start_after_ms = 0; // not started again before this time (the back-off)
    unsigned backoff_ms = 0;
    unsigned starts = 0;
};

struct supervision {
    std::vector<supervised_module> modules;
    // Runs in the child of `module`: serves its queue until `stop_fd`
    // becomes readable (the child's SIGTERM); returns the child's exit status.
    std::function<int(const supervised_module &module, int stop_fd)> serve;
    // Written "ready\n" and closed once the supervision runs: every queue
    // is open from then on. -1: none.
    int ready_fd = -1;
    unsigned first_backoff_ms = 100;
    unsigned longest_backoff_ms = 10000;
    unsigned stable_ms = 10000; // a child that ran this long starts its back-off over
    unsigned stop_grace_ms = 5000; // then SIGKILL
};

// Supervises until told to stop; returns lumod's exit status (0). The
// listeners of `s.modules` must be open.
int supervise(supervision &s);

} // namespace lumod
