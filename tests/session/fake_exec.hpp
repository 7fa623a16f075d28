// SPDX-License-Identifier: MIT
// This test program interposes execv: a program under /kova or /lc is not
// started. Instead the forked child records the path and argument list (and,
// when asked, everything it reads on standard input) in the test's folder and
// then ends as the test chose. Other paths go to the real execv.
#pragma once

#include <string>
#include <vector>

namespace lumo::test::fake_exec {

enum class ending { exit_code, signal, cannot_start, sleep_then_exit };

struct plan {
    ending how = ending::exit_code;
    int value = 0;            // exit code, or signal number
    bool read_stdin = false;  // copy standard input into the record
    const char *say = nullptr; // written to standard output first
};

// Prepares a fresh record in `dir` and arms the fake with `p`.
void arm(const std::string &dir, const plan &p);
void disarm();

struct started {
    std::string path;
    std::vector<std::string> argv;
};
// Every program the fake stood in for since arm(), in order.
std::vector<started> programs();
// What the last program read on standard input.
std::string stdin_seen();

} // namespace lumo::test::fake_exec

// The tests call it by its short name.
namespace fake_exec = lumo::test::fake_exec;
