// SPDX-License-Identifier: MIT
// Where the shell's lines come from: a terminal with line editing (libedit:
// editing, history, TAB completion, '?' help), or plain reading of a script
// file or standard input.
#pragma once

#include "common/files.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumosh {

class line_reader {
public:
    virtual ~line_reader() = default;
    // Reads one line without its newline, showing `prompt` where a person
    // types. False at the end of input, and when reading failed.
    virtual bool read(const std::string &prompt, std::string &line) = 0;
    // Why the last read gave no line, as messages show it after the input's
    // name ("is a directory", "cannot read: ..."); empty at the end of input.
    const std::string &failure() const { return failure_; }

protected:
    // Takes the errno value `error` of a failed read as the failure, worded
    // as the tools word what they cannot read.
    void failed(int error) { failure_ = lumo::tools::read_fault(error); }

private:
    std::string failure_;
};

// Plain reading from descriptor 0, one byte at a time, so that what follows
// the line stays unread for the prompted input of a command.
std::unique_ptr<line_reader> stdin_reader();

// Plain reading from an open file, which the reader then owns.
std::unique_ptr<line_reader> file_reader(std::FILE *file);

// The lines given with -c, in order.
std::unique_ptr<line_reader> list_reader(std::vector<std::string> lines);

// What the editing reader asks the shell while a person types.
struct editing_hooks {
    // The text to show for '?' typed after `before_cursor`.
    std::function<std::string(const std::string &before_cursor)> help;
    // TAB after `before_cursor`: how many bytes before the cursor to take
    // back, the text to insert there (both may be nothing) and, when the word
    // cannot be completed alone, the text that lists the choices.
    struct completion {
        std::size_t erase = 0;
        std::string insert;
        std::string listing;
    };
    std::function<completion(const std::string &before_cursor)> complete;
};

// True when this build has line editing.
bool line_editing_built_in();

// The editing reader on the terminal of descriptors 0 and 1; null when line
// editing is not built in or cannot start. Ctrl-C abandons the line being
// typed and starts a new one.
std::unique_ptr<line_reader> editing_reader(editing_hooks hooks);

} // namespace lumosh
