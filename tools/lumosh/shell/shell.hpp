// SPDX-License-Identifier: MIT
// One lumosh session: runs lines against the tree (matching, access, serving,
// filters, modes) and answers the line editor's '?' and TAB.
#pragma once

#include "input/line_reader.hpp"
#include "engine/matcher.hpp"
#include "shell/shell_state.hpp"
#include "engine/tree_view.hpp"

#include <string>

namespace lumosh {

class shell {
public:
    explicit shell(shell_state &state);
    shell(const shell &) = delete;
    shell &operator=(const shell &) = delete;

    // Runs one line. Returns 0 when it was served, 1 when it was refused or
    // failed, and -1 for a line without a command (blank, or a comment
    // starting with '!' or '#'). A line ending in an unquoted '?' lists what
    // may follow the text before it, as '?' does on a terminal.
    int run_line(const std::string &line);

    // The text '?' shows after `before_cursor`.
    std::string help(const std::string &before_cursor);
    // What TAB does after `before_cursor`.
    editing_hooks::completion complete(const std::string &before_cursor);

    std::string prompt() const { return prompt_of(state_); }

private:
    int serve(const std::string &line, std::span<const token> tokens, matched_line &m);
    int help_line(const std::string &line, std::size_t mark);
    int report(const std::string &line, std::span<const token> tokens, const matched_line &m);
    void caret_error(const std::string &line, std::size_t offset, const char *message);

    shell_state &state_;
    tree_view view_;
    matched_line current_; // the line matched in the present mode
    matched_line parent_;  // the line matched in an enclosing mode
    matched_line command_; // the words before a filter
};

} // namespace lumosh
