// SPDX-License-Identifier: MIT
// Closing standard output at exit, for every tool.
#include "common/standard_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumo::tools {

std::string close_standard_output()
{
    // A write that failed earlier left its errno, unless something since
    // changed it; the flush, when it fails, has a fresh one.
    const int earlier = errno;
    bool failed = std::fflush(stdout) != 0;
    int error = failed ? errno : earlier;
    failed = std::ferror(stdout) || failed;
    // Once the flush has passed, nothing is pending: a standard output that
    // was closed (EBADF) lost nothing, as nothing was written to it.
    if (std::fclose(stdout) != 0 && !failed && errno != EBADF) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return {};
    return std::string("cannot write: ") + (error ? std::strerror(error) : "write error");
}

} // namespace lumo::tools
