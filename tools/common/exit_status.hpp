// SPDX-License-Identifier: MIT
// The tools' exit statuses, as diff(1) and cmp(1) use them: scripts tell a
// negative answer from a failure by the number alone.
#pragma once

namespace lumo::tools {

constexpr int exit_ok = 0;       // success: the texts are the same, the image is sound, the command was served
constexpr int exit_negative = 1; // the texts differ, the cycle check found a cycle, the command was refused
constexpr int exit_trouble = 2;  // bad usage, unreadable input, unwritable output

} // namespace lumo::tools
