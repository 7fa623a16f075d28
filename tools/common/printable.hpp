// SPDX-License-Identifier: MIT
// Texts that the tools print of their own (file names, echoed arguments and
// command lines, URI parts, labels) go through printable(), so that nothing
// taken from a file name, an argument, a file or a typed line can move the
// cursor, retitle the window or otherwise steer the terminal. The library's
// own dumps are printed as they are.
#pragma once

#include <string>
#include <string_view>

namespace lumo::tools {

// Whether a tab is escaped too, or kept: a tab only moves to the next tab
// stop, and a line shown back with a caret under one of its words (lumosh)
// keeps its tabs so that the caret line, which has the same tabs, lines up.
enum class tabs { escaped, kept };

// `text` with every control character (C0, DEL, and C1 as UTF-8 encodes it)
// written as an escape: \n, \r, \t, or \xHH for each byte. Every other byte,
// UTF-8 included, is kept.
std::string printable(std::string_view text, tabs tab = tabs::escaped);

} // namespace lumo::tools
