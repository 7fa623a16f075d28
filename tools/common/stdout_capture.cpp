// SPDX-License-Identifier: MIT
// Collecting what a library call prints to standard output, for the tools.
#include "common/stdout_capture.hpp"

#include "support/unique_fd.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h> // memfd_create
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::tools {

namespace {

std::string failed(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

int restore_stdout(int saved)
{
    int rc;
    do
        rc = ::dup2(saved, STDOUT_FILENO);
    while (rc < 0 && errno == EINTR);
    return rc;
}

bool read_all(int fd, std::size_t size, std::string &out, std::string &error)
{
    out.resize(size);
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? failed("cannot read the captured output") : "the captured output shrank";
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A file with no name that goes away with its last descriptor: in memory
// where the kernel offers that (Linux 3.17 on), else an unlinked temporary file.
int anonymous_file()
{
    const int fd = ::memfd_create("lumo-tool-output", MFD_CLOEXEC);
    if (fd >= 0 || errno != ENOSYS)
        return fd;
    std::FILE *file = std::tmpfile();
    if (!file)
        return -1;
    const int copy = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 3);
    std::fclose(file);
    return copy;
}

} // namespace

bool captured_output::take(int fd, std::string &error)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = failed("cannot read the captured output");
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0)
        return true;
    // Nothing writes to the file any more: its pages can be read in place.
    mapping_ = file_mapping(fd, size, PROT_READ);
    return mapping_.mapped() || read_all(fd, size, copy_, error);
}

bool capture_stdout(const std::function<void()> &print, std::string &printed, std::string &error)
{
    captured_output captured;
    if (!capture_stdout(print, captured, error))
        return false;
    printed.assign(captured.view());
    return true;
}

bool capture_stdout(const std::function<void()> &print, captured_output &printed, std::string &error)
{
    if (std::fflush(stdout) != 0) {
        error = failed("cannot write");
        return false;
    }
    lumo::unique_fd memory(anonymous_file());
    if (memory.get() < 0) {
        error = failed("cannot make room for the output");
        return false;
    }
    lumo::unique_fd saved(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
    if (saved.get() < 0) {
        error = failed("standard output");
        return false;
    }
    if (::dup2(memory.get(), STDOUT_FILENO) < 0) {
        error = failed("cannot redirect standard output");
        return false;
    }
    print();
    const bool flushed = std::fflush(stdout) == 0;
    const int flush_errno = errno;
    std::clearerr(stdout);
    if (restore_stdout(saved.get()) < 0) {
        // Nothing more can reach the real standard output.
        error = failed("cannot restore standard output");
        return false;
    }
    if (!flushed) {
        errno = flush_errno;
        error = failed("cannot keep the output");
        return false;
    }
    return printed.take(memory.get(), error);
}

} // namespace lumo::tools
