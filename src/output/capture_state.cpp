// SPDX-License-Identifier: MIT
// The process-wide output capture: turning it on and off, taking and dropping its buffer.
#include "output/capture_state.hpp"

#include "lumoboot/capture.h"

namespace lumo::output {
redir2buf_state capture_state{};
}

using lumo::output::capture_state;

extern "C" LUMO_API void lumo_set_redir2buf(void) noexcept
{
    capture_state.redir2buf = 1;
}

extern "C" LUMO_API void lumo_reset_redir2buf(void) noexcept
{
    // The buffer now belongs to whoever took it; releasing it here would pull
    // it out from under that caller.
    capture_state.redir2buf = 0;
    capture_state.buf = nullptr;
    capture_state.buf_len = 0;
}

extern "C" LUMO_API int lumo_is_redir2buf(void) noexcept
{
    return capture_state.redir2buf;
}

extern "C" LUMO_API char *lumo_get_buf(void) noexcept
{
    return capture_state.buf;
}

extern "C" LUMO_API int lumo_get_buf_len(void) noexcept
{
    return capture_state.buf_len;
}

extern "C" LUMO_API char *lumo_set_buf(char *buf, int len) noexcept
{
    if (buf != nullptr) {
        capture_state.buf = buf;
        capture_state.buf_len = len;
    }
    return capture_state.buf;
}
