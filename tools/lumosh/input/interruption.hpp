// SPDX-License-Identifier: MIT
// Ctrl-C on the shell's terminal. While a person types, it abandons the line
// (the editing reader); while a command runs, it stops the command: the
// filters and waits look at interrupt_requested() and end early, and a
// confirmation being asked takes its default answer.
#pragma once

#include "support/unique_fd.hpp"

#include <signal.h>

namespace lumosh {

// Catches SIGINT for as long as it lives (one at a time): the signal only
// sets the flag below and wakes interrupt_wake_fd(). Calls are not restarted
// after it, so a blocking read sees it.
class interrupt_catcher {
public:
    interrupt_catcher();
    ~interrupt_catcher();
    interrupt_catcher(const interrupt_catcher &) = delete;
    interrupt_catcher &operator=(const interrupt_catcher &) = delete;
    bool installed() const { return installed_; }

private:
    struct sigaction saved_ {};
    bool installed_ = false;
    lumo::unique_fd wake_read_, wake_write_;
};

// Whether Ctrl-C came since the last clear_interrupt().
bool interrupt_requested();
// Forgets an earlier Ctrl-C (it was meant for what ran before).
void clear_interrupt();
// Readable once Ctrl-C has come, until clear_interrupt(); -1 when no
// catcher is installed. For waits that poll.
int interrupt_wake_fd();

// For as long as it lives, Ctrl-C makes standard input read as one empty
// line and then its end, so that a question being asked of descriptor 0
// (lumo_user_input_get, whose wait resumes after a signal) takes its default
// answer at once. Descriptor 0 is given back afterwards.
class interrupt_answers_default {
public:
    interrupt_answers_default();
    ~interrupt_answers_default();
    interrupt_answers_default(const interrupt_answers_default &) = delete;
    interrupt_answers_default &operator=(const interrupt_answers_default &) = delete;
    // Whether Ctrl-C gave the answer.
    bool interrupted() const;

private:
    lumo::unique_fd saved_stdin_, answer_;
};

// For as long as it lives, Ctrl-C shuts the connection `fd` down, so that a
// wait for a reply on it (hux_call, which resumes after a signal) ends at
// once; the connection is of no further use then.
class interrupt_ends_connection {
public:
    explicit interrupt_ends_connection(int fd);
    ~interrupt_ends_connection();
    interrupt_ends_connection(const interrupt_ends_connection &) = delete;
    interrupt_ends_connection &operator=(const interrupt_ends_connection &) = delete;
};

} // namespace lumosh
