// SPDX-License-Identifier: MIT
// Rendering helpers shared by the value formatters: every print_X_to_str
// renders into a bounded work area on the stack and returns a heap copy that
// is exactly as long as the text.
#pragma once

#include "lumoboot/format.h"

namespace lumo::format {

// Renders into a LUMO_FORMAT_AREA_SIZE work area (a longer text is cut) and
// returns create_str of it: null when the copy cannot be made.
char *render(const char *format, ...) __attribute__((format(printf, 1, 2)));

// print_string of `text`, then free; nothing for null.
void print_and_release(char *text);

} // namespace lumo::format
