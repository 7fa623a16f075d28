// SPDX-License-Identifier: MIT
// The set-up every fuzz target shares, before its first input: standard
// output discarded or captured, as the target says (fuzz_support.hpp).
#include "fuzz_support.hpp"

namespace lumo::fuzz {

namespace {

// Sends standard output to /dev/null for the rest of the run.
void discard_stdout()
{
    std::fflush(stdout);
    const int fd = ::open("/dev/null", O_WRONLY);
    if (fd >= 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
}

} // namespace

stdout_capture &captured_stdout()
{
    static stdout_capture capture;
    return capture;
}

} // namespace lumo::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (lumo::fuzz::target_output == lumo::fuzz::standard_output::discarded)
        lumo::fuzz::discard_stdout();
    else
        lumo::fuzz::captured_stdout(); // redirects from now on
    return 0;
}
