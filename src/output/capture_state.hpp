// SPDX-License-Identifier: MIT
// The process-wide capture record shared by the state functions and the
// formatter. Zero at load (static storage), unguarded by design.
#ifndef LUMO_OUTPUT_CAPTURE_STATE_HPP
#define LUMO_OUTPUT_CAPTURE_STATE_HPP

#include <cstdint>

namespace lumo::output {

struct redir2buf_state {
    std::int32_t redir2buf; // non-zero while capture is on
    char *buf;              // captured text from the process heap, or null
    std::int32_t buf_len;   // bytes captured; the next text goes to buf + buf_len
};

extern redir2buf_state capture_state;

} // namespace lumo::output

#endif
