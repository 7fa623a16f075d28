// SPDX-License-Identifier: MIT
// The cross suite runs the programs of the build under an emulator
// (qemu-user), which cannot start a program of the target by itself: a test
// that starts one of the build's programs puts the emulator's words before
// the program's path. In a native build there are none.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace lumo::test {

inline std::vector<std::string> emulator_words()
{
    std::vector<std::string> words;
#ifdef LUMO_TEST_EMULATOR
    std::istringstream in(LUMO_TEST_EMULATOR);
    for (std::string w; in >> w;)
        words.push_back(w);
#endif
    return words;
}

inline bool under_emulator() { return !emulator_words().empty(); }

// The words that start `program` with `args`: for execvp.
inline std::vector<std::string> command_line(const std::string &program, const std::vector<std::string> &args)
{
    std::vector<std::string> words = emulator_words();
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// Replaces the process (a child of the test) by `program` with `args`,
// through the emulator where there is one; ends the child with status 127
// when the program cannot be started.
[[noreturn]] inline void exec_command_line(const std::string &program, const std::vector<std::string> &args)
{
    const std::vector<std::string> words = command_line(program, args);
    std::vector<char *> argv;
    for (const auto &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

} // namespace lumo::test
