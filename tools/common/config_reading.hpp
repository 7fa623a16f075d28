// SPDX-License-Identifier: MIT
// Reading a configuration text for the library, which reads only what
// precedes a newline (a last line without one is lost to it) and only up to
// the first zero byte (a text holding one is cut short for it).
#pragma once

#include <string>

namespace lumo::tools {

// The message for a text that holds a zero byte, after the input's name.
inline constexpr char zero_byte_fault[] = "contains a zero byte; configuration texts are plain text";

enum class zero_bytes {
    refused,       // the read fails with zero_byte_fault
    left_to_caller // the caller looks for them itself (lumotool diff scans for them beside its comparison)
};

// Reads the input `path` ("-": standard input) within the limit of texts and
// completes its last line with a newline. False with `error` set, as
// messages show it after the input's name.
bool read_config_text(const std::string &path, std::string &text, std::string &error,
                      zero_bytes zeros = zero_bytes::refused);

} // namespace lumo::tools
