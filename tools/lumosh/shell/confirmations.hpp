// SPDX-License-Identifier: MIT
// Commands that the shell asks the user to confirm before it sends them to
// their module, which cannot ask the user itself: the question is the
// shell's, on the user's terminal, and a "no" (or no answer) sends nothing.
#pragma once

#include <string>
#include <string_view>

namespace lumosh {

enum class confirmation { not_asked, yes, no };

// Asks for the command of `func_id`, if it is one to confirm. For a "no",
// `said` is what the shell prints in place of the command's output.
confirmation confirm(std::string_view func_id, std::string &said);

} // namespace lumosh
