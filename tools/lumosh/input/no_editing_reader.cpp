// SPDX-License-Identifier: MIT
// Builds without libedit (the cross build finds none for its target): lines
// are read plainly, also on a terminal, and --version says so.
#include "input/line_reader.hpp"

namespace lumosh {

bool line_editing_built_in() { return false; }

std::unique_ptr<line_reader> editing_reader(editing_hooks) { return nullptr; }

} // namespace lumosh
