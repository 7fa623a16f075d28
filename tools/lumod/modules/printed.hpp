// SPDX-License-Identifier: MIT
// What a library call prints straight to standard output, taken in so that
// a handler can send it on through the capture.
#pragma once

#include "served_command.hpp"

#include <functional>
#include <string>

namespace lumod {

// What was printed goes on as it is, or with its control characters escaped
// line by line (a dump of the tree image, whose texts could steer a terminal).
enum class printed_as { is, escaped };

// Runs `print` and sends what it printed through lumo_buf_printf. False,
// with the reason given to the user, when its output cannot be collected.
bool print_captured(served_command &cmd, const std::function<void()> &print, printed_as as = printed_as::is);

} // namespace lumod
