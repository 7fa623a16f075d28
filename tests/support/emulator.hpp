// The cross suite runs the programs of the build under an emulator
// (qemu-user), which cannot start a program of the target by itself: a test
// that starts one of the build's programs puts the emulator's words before
// the program's path. In a native build there are none.
#pragma once

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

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

// In a child process: replaces it with `program` and `args` (under the
// emulator where there is one); a program that cannot start ends the child
// with status 127, as a shell would.
[[noreturn]] inline void exec_program(const std::string &program, const std::vector<std::string> &args)
{
    const std::vector<std::string> words = command_line(program, args);
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

} // namespace lumo::test
