// SPDX-License-Identifier: MIT
// lumo_buf_printf: formatted text appended to the output capture, or printed when it is off.
#include "output/capture_state.hpp"

#include "lumoboot/capture.h"

#include "support/heap_text.hpp"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stack work area of one captured call, terminator included. Longer texts are
// formatted a second time into a heap area of their own size, so nothing is
// ever cut or overrun.
constexpr int work_area_size = 16384;

// Appends n bytes of text (zero bytes included) and a terminator, resizing
// the buffer to exactly its new length + 1. On any failure the captured text
// and its length stay as they were.
int append_captured(const char *text, int n)
{
    auto &state = lumo::output::capture_state;
    if (state.buf_len < 0 || n > INT_MAX - 1 - state.buf_len)
        return -1;
    const std::size_t old_len = static_cast<std::size_t>(state.buf_len);
    const std::size_t add = static_cast<std::size_t>(n);
    char *grown = static_cast<char *>(std::realloc(state.buf, old_len + add + 1));
    if (grown == nullptr)
        return -1; // realloc left the old block, and so the text, untouched
    std::memcpy(grown + old_len, text, add);
    grown[old_len + add] = '\0';
    state.buf = grown;
    state.buf_len += n;
    return n;
}

int capture_vprintf(const char *format, va_list args)
{
    va_list again;
    va_copy(again, args);
    char area[work_area_size];
    int result = -1;
    const int n = std::vsnprintf(area, sizeof area, format, args);
    if (n >= 0 && n < work_area_size) {
        result = append_captured(area, n);
    } else if (n >= work_area_size) {
        // A separate area rather than the grown buffer itself: an argument may
        // point into the current buffer, which the resize can move.
        const std::size_t size = static_cast<std::size_t>(n) + 1;
        lumo::heap_text large(static_cast<char *>(std::malloc(size)));
        if (large && std::vsnprintf(large.get(), size, format, again) == n)
            result = append_captured(large.get(), n);
    }
    va_end(again);
    return result;
}

} // namespace

extern "C" LUMO_API int lumo_buf_printf(const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    const int result = lumo::output::capture_state.redir2buf != 0
        ? capture_vprintf(format, args)
        : std::vfprintf(stdout, format, args);
    va_end(args);
    return result;
}
