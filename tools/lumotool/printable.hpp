// SPDX-License-Identifier: MIT
// Texts that lumotool prints of its own (file names, echoed arguments, URI
// parts, labels) go through printable(), so that nothing taken from a file
// name, an argument or a file can move the cursor, retitle the window or
// otherwise steer the terminal. The library's own dumps are printed as they
// are.
#pragma once

#include <string>
#include <string_view>

namespace lumotool {

// `text` with every control character (C0, DEL, and C1 as UTF-8 encodes it)
// written as an escape: \n, \r, \t, or \xHH for each byte. Every other byte,
// UTF-8 included, is kept.
std::string printable(std::string_view text);

} // namespace lumotool
