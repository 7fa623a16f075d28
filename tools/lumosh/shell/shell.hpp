// SPDX-License-Identifier: MIT
// One lumosh session: runs lines against the tree (matching, access, serving,
// filters, modes) and answers the line editor's '?' and TAB.
#pragma once

#include "engine/matcher.hpp"
#include "engine/tree_view.hpp"
#include "input/line_reader.hpp"
#include "shell/shell_state.hpp"

#include <string>

namespace lumosh {

// The commands that move the session between modes, which the shell serves
// itself, found by the Func_ID of their node as handlers are.
enum class mode_command { none, exit, end, run_at_top, enter };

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
    // Serves a complete line: its filter taken off, access checked, the
    // handler or the mode command run, the output filtered.
    int serve(const std::string &line, std::span<const token> tokens, matched_line &m);
    int run_mode_command(mode_command command, const matched_line &m);
    // "do LINE": runs `line` at the top level and returns to the present mode.
    int run_at_top(const std::string &line);
    int help_line(const std::string &line, std::size_t mark);
    int report(const std::string &line, std::span<const token> tokens, const matched_line &m);
    void caret_error(const std::string &line, std::size_t offset, const char *message);

    shell_state &state_;
    tree_view view_;
    matched_line current_; // the line matched in the present mode
    matched_line parent_;  // the line matched in an enclosing mode
};

} // namespace lumosh
