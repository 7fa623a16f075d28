// SPDX-License-Identifier: MIT
// A tool program's one line of trouble, and its guarded main.
#include "common/program_trouble.hpp"

#include "common/exit_status.hpp"
#include "common/printable.hpp"

#include <cstdio>
#include <exception>
#include <new>

namespace lumo::tools {

int program_trouble(const char *program, const std::string &text)
{
    std::fprintf(stderr, "%s: %s\n", program, printable(text).c_str());
    return exit_trouble;
}

int run_program(const char *program, int (*run)(int, char **), int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        return program_trouble(program, "out of memory");
    } catch (const std::exception &e) {
        return program_trouble(program, e.what());
    }
}

} // namespace lumo::tools
