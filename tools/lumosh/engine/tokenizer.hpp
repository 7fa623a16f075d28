// SPDX-License-Identifier: MIT
// Splitting a command line into tokens: blanks (space, tab) separate; double
// quotes keep a text with blanks together. Inside quotes \" and \\ stand for
// a quote and a backslash; outside quotes a backslash is an ordinary byte.
// Every other byte, control characters and NUL included, belongs to a token:
// the lexers decide what they accept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumosh {

struct token {
    std::string text;        // quotes removed, escapes resolved
    std::size_t offset = 0;  // byte offset of the token's first byte in the line
    std::size_t length = 0;  // bytes of the line the token spans, quotes included
    bool quoted = false;     // some part of it was in quotes (a quoted "|" is no pipe)
};

struct tokenized_line {
    std::vector<token> tokens;
    bool ok = true;
    // When not ok: the offset of the quote left open.
    std::size_t error_offset = 0;
};

// Splits `line` (any length, any bytes). An unbalanced quote makes the result
// not ok; the tokens before it are kept.
tokenized_line tokenize(std::string_view line);

// The same, into `out`, reusing its storage (for a shell reading many lines).
void tokenize(std::string_view line, tokenized_line &out);

// True for the blanks that separate tokens.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace lumosh
