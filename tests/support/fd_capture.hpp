// SPDX-License-Identifier: MIT
// Redirecting what a descriptor receives (standard output, standard error)
// into memory the test can read: for whole-text comparisons of what code
// prints. The text goes to an anonymous file, so output of any size is kept
// and nothing is left on disk.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

namespace lumo::test {

class fd_capture {
public:
    // Starts sending what is written to `fd` into the capture; stdio's
    // buffers are flushed first so earlier output keeps its place.
    explicit fd_capture(int fd) : fd_(fd)
    {
        flush_all();
        file_ = memfd_create("lumo-test-capture", MFD_CLOEXEC);
        if (file_ < 0) { // an old kernel: an unlinked file in the temporary folder
            const char *base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumo-capture.XXXXXX";
            file_ = mkstemp(pattern.data());
            if (file_ >= 0)
                unlink(pattern.c_str());
        }
        if (file_ < 0)
            return;
        saved_ = dup(fd_);
        if (saved_ >= 0 && dup2(file_, fd_) < 0) {
            close(saved_);
            saved_ = -1;
        }
    }
    ~fd_capture()
    {
        restore();
        if (file_ >= 0)
            close(file_);
    }
    fd_capture(const fd_capture &) = delete;
    fd_capture &operator=(const fd_capture &) = delete;

    // False when the descriptor could not be redirected (its output then
    // goes where it went, and the capture stays empty).
    bool ok() const { return saved_ >= 0; }

    // Ends the capture (the descriptor writes where it did before) and
    // returns everything it received.
    std::string finish()
    {
        restore();
        std::string text = received();
        if (file_ >= 0)
            close(file_);
        file_ = -1;
        return text;
    }

    // Returns what the descriptor received since the start or the last take,
    // and starts over, the capture going on: for a long run of many calls.
    std::string take()
    {
        flush_all();
        std::string text = received();
        if (file_ >= 0 && ftruncate(file_, 0) == 0)
            lseek(file_, 0, SEEK_SET);
        return text;
    }

private:
    std::string received() const
    {
        std::string text;
        if (file_ < 0)
            return text;
        char block[4096];
        off_t at = 0;
        for (ssize_t n; (n = pread(file_, block, sizeof block, at)) > 0; at += n)
            text.append(block, static_cast<std::size_t>(n));
        return text;
    }
    static void flush_all()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
    }
    void restore()
    {
        if (saved_ < 0)
            return;
        flush_all();
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
    }

    int fd_;
    int file_ = -1;
    int saved_ = -1;
};

// What `body` prints on standard output.
template <typename F>
std::string printed(F &&body)
{
    fd_capture capture(STDOUT_FILENO);
    std::forward<F>(body)();
    return capture.finish();
}

// What `body` prints on standard error.
template <typename F>
std::string printed_on_stderr(F &&body)
{
    fd_capture capture(STDERR_FILENO);
    std::forward<F>(body)();
    return capture.finish();
}

} // namespace lumo::test
