// Shared pieces of the fuzz targets: reading sized values from the input,
// property checks that stop the run, and quieting what the library prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lumo::fuzz {

// A failed property is a finding like a crash: report it and abort, so
// libFuzzer keeps the input and the replay run fails.
[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "fuzz property failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

#define LUMO_FUZZ_CHECK(cond) ((cond) ? (void)0 : ::lumo::fuzz::fail(#cond, __FILE__, __LINE__))

// Consumes the input from the front; reads past the end give zero bytes, so
// every input is usable whatever its size.
class input {
public:
    input(const std::uint8_t *data, std::size_t size) : bytes_(data, size) {}

    std::uint8_t u8() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
    std::uint16_t be16()
    {
        const unsigned hi = u8();
        return static_cast<std::uint16_t>(hi << 8 | u8());
    }
    std::uint32_t be32()
    {
        const std::uint32_t hi = be16();
        return hi << 16 | be16();
    }

    // The next text: the bytes up to the next zero byte or the end, which
    // is consumed. The result holds no zero byte, so c_str() is that text.
    std::string text()
    {
        const std::span<const std::uint8_t> rest = bytes_.subspan(pos_);
        std::size_t n = 0;
        while (n < rest.size() && rest[n] != 0)
            ++n;
        std::string t(reinterpret_cast<const char *>(rest.data()), n);
        pos_ += n < rest.size() ? n + 1 : n;
        return t;
    }

    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Sends standard output to /dev/null for the rest of the run: a target whose
// functions print would otherwise flood the fuzzer's own report (on stderr).
inline void discard_stdout()
{
    std::fflush(stdout);
    const int fd = ::open("/dev/null", O_WRONLY);
    if (fd >= 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
}

// Sends standard output to an anonymous memory file for the rest of the
// run, so that a target can compare what a function printed with what it
// should print. Each use of `printed` starts the file over; without such a
// file (memfd_create refused) standard output goes to /dev/null and `printed`
// answers false, so the target checks what it can without it.
class stdout_capture {
public:
    stdout_capture()
    {
        std::fflush(stdout);
        fd_ = ::memfd_create("lumo-fuzz-stdout", MFD_CLOEXEC);
        if (fd_ < 0) {
            discard_stdout();
            return;
        }
        ::dup2(fd_, STDOUT_FILENO);
    }

    // Runs `body` and sets `out` to what it printed on standard output.
    template <typename F>
    bool printed(std::string &out, F &&body)
    {
        std::fflush(stdout);
        if (fd_ >= 0) {
            (void)::ftruncate(STDOUT_FILENO, 0);
            std::fseek(stdout, 0, SEEK_SET);
        }
        body();
        std::fflush(stdout);
        out.clear();
        if (fd_ < 0)
            return false;
        const off_t end = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
        if (end < 0)
            return false;
        out.resize(static_cast<std::size_t>(end));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::pread(STDOUT_FILENO, out.data() + got, out.size() - got, static_cast<off_t>(got));
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
};

} // namespace lumo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
