// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz targets: reading sized values from the input,
// property checks that stop the run, and what becomes of standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "support/fd_capture.hpp"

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

// Sends standard output to an anonymous memory file for the rest of the
// run, so that a target can compare what a function printed with what it
// should print. Each use of `printed` starts the file over; without such a
// file standard output is left alone and `printed` answers false, so the
// target checks what it can without it.
class stdout_capture {
public:
    // Runs `body` and sets `out` to what it printed on standard output.
    template <typename F>
    bool printed(std::string &out, F &&body)
    {
        capture_.take();
        body();
        out = capture_.take();
        return capture_.ok();
    }

private:
    lumo::test::fd_capture capture_{STDOUT_FILENO};
};

// What a target does with standard output for the whole run: sends it to
// /dev/null (a target whose functions print would otherwise flood the
// fuzzer's own report, on stderr), or captures it to compare what it printed
// with what it should print. Each target defines `target_output`; the one
// LLVMFuzzerInitialize of the targets (support/setup.cpp) sets it up before
// the first input.
enum class standard_output { discarded, captured };
extern const standard_output target_output;

// The capture of a target whose standard output is captured.
stdout_capture &captured_stdout();

} // namespace lumo::fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
