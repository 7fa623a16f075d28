// SPDX-License-Identifier: MIT
// Typed lexers: each turns a token into the value record of its parameter's
// type code, or refuses it. One family of type codes per source file; this
// header is their common entry.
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
#include <optional>
#include <string_view>

namespace lumosh {

struct lex_result {
    bool accepted = false;
    std::uint32_t addr_type = 0; // TYPE_IPV4_OR_V6: TYPE_IPV4 or TYPE_IPV6 given
};

// Lexes `text` for parameter `param` into `out`.
lex_result lex_value(const param_fields &param, std::string_view text, value_record &out);

// True for type codes whose value is the rest of the line (TYPE_LINE).
constexpr bool takes_rest_of_line(std::uint32_t type) { return type == TYPE_LINE; }

// Signed bounds of a range kind.
struct int_bounds {
    std::int64_t low;
    std::int64_t high;
};
// The bounds a range parameter accepts: min..max (read signed for the integer
// and VSAN kinds, unsigned for the hex kinds), or the subtype's range; none
// for an unknown subtype.
std::optional<int_bounds> accepted_bounds(const param_fields &param);
// Ranges the shell knows by subtype number.
std::optional<int_bounds> subtype_range(std::int32_t subtype);

// A number, a range or a list of ranges within `bounds`, decimal into the
// integer records or hex into the hex records.
enum class number_shape { single, range, multi };
lex_result lex_bounded(number_shape shape, bool hex, const int_bounds &bounds, std::string_view text,
                       value_record &out);

// Family lexers (one file each).
lex_result lex_number(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_vsan(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_address(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_interface(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_hardware_id(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_text(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_uri(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_community(const param_fields &param, std::string_view text, value_record &out);

} // namespace lumosh
