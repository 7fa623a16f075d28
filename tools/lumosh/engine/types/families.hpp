// SPDX-License-Identifier: MIT
// The lexers and help forms of each type family, one file each, which the
// table of types (type_table.cpp) names row by row; and the ranges that the
// number and VSAN families share.
#pragma once

#include "engine/types/lexers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumosh {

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

// numbers.cpp: integers and hex numbers (by type code), each single, as a
// range, or as a list of ranges.
lex_result lex_number(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_number_range(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_number_list(const param_fields &param, std::string_view text, value_record &out);
// The accepted range, "<1-10>" (hex kinds "<0x0-0xff>"), or "<subtype N>"
// for a subtype the shell does not know.
std::string range_form(const param_fields &param);

// vsan.cpp: VSAN numbers, ranges and lists of ranges.
lex_result lex_vsan(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_vsan_range(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_vsan_list(const param_fields &param, std::string_view text, value_record &out);
// "<1-4094>", or the narrower range a list parameter gives.
std::string vsan_list_form(const param_fields &param);

// addresses.cpp: IP addresses with and without a prefix length, and names.
lex_result lex_ip(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_ipv4(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_ipv6(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_ipv4_or_v6(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_inet_name(const param_fields &param, std::string_view text, value_record &out);

// interfaces.cpp: interfaces and interface ranges.
lex_result lex_interface(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_interface_range(const param_fields &param, std::string_view text, value_record &out);
// The types the parameter's interface mask allows, "<fcslot/port|vsanN>",
// and the same for a range, "<fcslot/port|vsanN[-M][,...]>".
std::string interface_form(const param_fields &param);
std::string interface_range_form(const param_fields &param);

// hardware_ids.cpp: MAC addresses, WWNs, LUNs, FC ids, GUIDs.
lex_result lex_mac(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_wwn(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_lun(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_fc_id(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_guid(const param_fields &param, std::string_view text, value_record &out);

// texts.cpp: words, lines, host names, user@host, length-values.
lex_result lex_string(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_line(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_dns_name(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_user_at_host(const param_fields &param, std::string_view text, value_record &out);
lex_result lex_len_val(const param_fields &param, std::string_view text, value_record &out);

// uri.cpp: URIs, and the word without its password for the command text.
lex_result lex_uri(const param_fields &param, std::string_view text, value_record &out);
std::string uri_without_password(std::string_view typed, const value_record &value);

// community.cpp: "first:second".
lex_result lex_community(const param_fields &param, std::string_view text, value_record &out);

} // namespace lumosh
