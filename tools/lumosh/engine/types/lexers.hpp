// SPDX-License-Identifier: MIT
// The parameter types the shell knows: one row per type code (the table in
// type_table.cpp) gives the type's lexer, which turns a token into the value
// record or refuses it; its help form, as '?' shows the parameter
// ("<1-4094>"); and how its value appears in the command text. Each family
// of types (numbers, VSANs, addresses, interfaces, hardware ids, texts, URIs,
// communities) has a file of its own here with its lexers and help forms,
// declared in families.hpp.
//
// To add a type:
//   1. give its value a member of value_record (value_record.hpp), unless
//      one already fits;
//   2. write its lexer (and, if its help form is made from the parameter,
//      the function that makes it) in its family's file, or in a new file
//      of this folder, which the build picks up; declare them in families.hpp;
//   3. add its row to the table in type_table.cpp;
//   4. if the user's rights limit its values (as they do VSANs and
//      interfaces), check them in shell/access_checks.cpp;
//   5. give it cases in tests/tools/lumosh/engine/types/lexer_test.cpp.
//
// Conventions shared by every lexer:
// - a lexer either accepts the token and writes the whole of the value
//   record it owns, or refuses it; it never writes beyond that record;
// - numbers are read with <charconv>: no sign where none is meaningful, no
//   blank, no trailing text, overflow refused;
// - a range kind keeps to min..max (signed or unsigned by type), or, when
//   `subtype` is not 0, to the range that the subtype names (see
//   subtype_range); an unknown subtype accepts nothing;
// - text kinds refuse control characters (below 0x20 and 0x7f), so no value
//   can carry terminal control sequences into a server's output.
#pragma once

#include "engine/tree_view.hpp"
#include "engine/types/value_record.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumosh {

struct lex_result {
    bool accepted = false;
    std::uint32_t addr_type = 0; // TYPE_IPV4_OR_V6: TYPE_IPV4 or TYPE_IPV6 given
};

// Turns `text` (never empty) into the value of `param`, or refuses it.
using lexer = lex_result (*)(const param_fields &param, std::string_view text, value_record &out);

// How '?' shows a parameter of the type: the node's own token first where
// the tree gives one and the type lets it ("<slot/port>" says more than a
// generic form), else a fixed form ("<A.B.C.D>") or one made from the
// parameter ("<1-4094>", "<0x0-0xff>").
struct help_form {
    const char *fixed = nullptr;
    std::string (*made)(const param_fields &param) = nullptr;
    bool own_token_first = false;
};

// How much of the line the value takes: one word, or the rest of the line
// as typed (which then ends the match).
enum class value_extent { word, rest_of_line };

// The value as the command text shows it, made from the word typed: a URI
// without its password. Null in a row: the word as typed.
using command_form = std::string (*)(std::string_view typed, const value_record &value);

struct type_row {
    std::uint32_t code;
    lexer lex;
    help_form help;
    value_extent extent = value_extent::word;
    command_form in_command = nullptr;
};

// The row of a type code; null for TYPE_NONE and codes the shell does not
// know, whose parameters accept nothing.
const type_row *find_type(std::uint32_t code);

// Lexes `text` for parameter `param`, of the type of `row`, into `out`: the
// row's lexer, once an empty text is refused.
lex_result lex_value(const type_row &row, const param_fields &param, std::string_view text, value_record &out);
// The same with the row of the parameter's type; a type without one accepts
// nothing.
lex_result lex_value(const param_fields &param, std::string_view text, value_record &out);

// True for type codes whose value is the rest of the line (TYPE_LINE).
bool takes_rest_of_line(std::uint32_t type);

} // namespace lumosh
