/*
 * Collects what a callback prints by pointing the standard output descriptor at a temporary file
 * and reading that file back afterwards.
 */
#include "stdout_capture.hpp"

#include <unistd.h>

#include <cstdio>

namespace lumosh {

std::string collect_stdout(const std::function<void()> &print)
{
    // Text buffered earlier must leave now, or it would land in the file.
    std::fflush(stdout);
    std::FILE *tmp = std::tmpfile();
    const int saved = tmp ? ::dup(STDOUT_FILENO) : -1;
    if (!tmp || saved < 0 || ::dup2(::fileno(tmp), STDOUT_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        if (tmp)
            std::fclose(tmp);
        print();
        return {};
    }
    print();
    // Flushed before the descriptor is restored, for the same reason.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    std::string text;
    std::rewind(tmp);
    char buf[8192];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, tmp)) > 0;)
        text.append(buf, n);
    std::fclose(tmp);
    return text;
}

} // namespace lumosh
