// SPDX-License-Identifier: MIT
// Help ("?") and completion (TAB) for a partial line.
//
// The line is what stands before the cursor. When it ends in a blank (or is
// empty), every word is complete and the next tokens are listed; otherwise
// the last word is partial: help lists the keywords it abbreviates and every
// parameter that could follow (a partial value cannot be judged yet), and
// completion works on the keywords only (values cannot be completed).
#pragma once

#include "engine/matcher.hpp"
#include "engine/tree_view.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumosh {

struct help_entry {
    std::string token; // keyword, parameter form such as "<1-4094>", or "<cr>"
    std::string help;
};

inline constexpr std::string_view cr_token = "<cr>";
inline constexpr std::string_view no_help = "Negate a command or set its defaults";

struct help_result {
    // empty/complete/incomplete: `entries` holds the choices (possibly none).
    // invalid/ambiguous: the words before the partial one do not match;
    // error_token says which (an unbalanced quote: the token it opens).
    match_status status = match_status::empty;
    std::size_t error_token = 0;
    std::vector<help_entry> entries; // keywords sorted, then parameters in tree order, then <cr>
};

help_result help(const tree_view &view, node_id start, std::string_view line);

struct completion_result {
    match_status status = match_status::empty; // as for help
    std::size_t error_token = 0;
    std::vector<std::string> candidates; // keywords the partial word may become, sorted
    // The line completed as far as the candidates agree: the whole keyword
    // and a blank when there is one candidate, else their common prefix.
    std::string line;
    bool changed = false; // `line` differs from the line given
};

completion_result complete(const tree_view &view, node_id start, std::string_view line);

// The form a parameter shows in help, as its type's row gives it
// (types/lexers.hpp): the range of a range kind ("<1-4094>", "<0x0-0xff>"),
// the shape of an address or identifier ("<A.B.C.D>", "<slot/port>"), else
// the node's own token, else "<WORD>".
std::string param_form(const tree_view &view, node_id n);

} // namespace lumosh
