// SPDX-License-Identifier: MIT
// The table of types: one row per type code, in the order of the codes.
#include "engine/types/families.hpp"

#include <algorithm>
#include <iterator>

namespace lumosh {

namespace {

// The node's own token, else the generic form of a word or a line.
constexpr help_form word_form{.fixed = "<WORD>", .own_token_first = true};
constexpr help_form line_form{.fixed = "<LINE>", .own_token_first = true};

constexpr type_row rows[] = {
    // code                 lexer                 help form; then, where the value is not one word
    //                                                shown as typed, its extent and its command form
    {TYPE_STRING,            lex_string,           word_form},
    {TYPE_LINE,              lex_line,             line_form, value_extent::rest_of_line},
    {TYPE_URI,               lex_uri,              word_form, value_extent::word, uri_without_password},
    {TYPE_DNS_NAME,          lex_dns_name,         word_form},
    {TYPE_USERATHOST,        lex_user_at_host,     word_form},
    {TYPE_LEN_VAL,           lex_len_val,          word_form},
    {TYPE_IP,                lex_ip,               {.fixed = "<A.B.C.D>"}},
    {TYPE_IPV4,              lex_ipv4,             {.fixed = "<A.B.C.D>"}},
    {TYPE_IPV6,              lex_ipv6,             {.fixed = "<X:X::X>"}},
    {TYPE_IPV4_OR_V6,        lex_ipv4_or_v6,       {.fixed = "<A.B.C.D|X:X::X>"}},
    {TYPE_INET_NAME,         lex_inet_name,        word_form},
    {TYPE_INT,               lex_number,           {.made = range_form}},
    {TYPE_INT_RANGE,         lex_number_range,     {.made = range_form}},
    {TYPE_HEX,               lex_number,           {.made = range_form}},
    {TYPE_INT_MULTI_RANGE,   lex_number_list,      {.made = range_form}},
    {TYPE_HEX_RANGE,         lex_number_range,     {.made = range_form}},
    {TYPE_HEX_MULTI_RANGE,   lex_number_list,      {.made = range_form}},
    {TYPE_INTERFACE,         lex_interface,        {.made = interface_form, .own_token_first = true}},
    {TYPE_INTERFACE_RANGE,   lex_interface_range,  {.made = interface_range_form, .own_token_first = true}},
    {TYPE_MAC,               lex_mac,              {.fixed = "<EE:EE:EE:EE:EE:EE>"}},
    {TYPE_WWN,               lex_wwn,              {.fixed = "<hh:hh:hh:hh:hh:hh:hh:hh>"}},
    {TYPE_LUN,               lex_lun,              {.fixed = "<0xhhhhhhhhhhhhhhhh>"}},
    {TYPE_VSAN,              lex_vsan,             {.fixed = "<1-4094>"}},
    {TYPE_VSAN_RANGE,        lex_vsan_range,       {.fixed = "<1-4094>"}},
    {TYPE_VSAN_MULTI_RANGE,  lex_vsan_list,        {.made = vsan_list_form}},
    {TYPE_GUID,              lex_guid,             {.fixed = "<hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh>"}},
    {TYPE_FC_ID,             lex_fc_id,            {.fixed = "<0xhhhhhh>"}},
    {TYPE_COMMUNITY,         lex_community,        {.fixed = "<N:M>"}},
};

constexpr bool by_code(const type_row &a, const type_row &b) { return a.code < b.code; }
static_assert(std::is_sorted(std::begin(rows), std::end(rows), by_code), "rows go in the order of their codes");
static_assert(std::adjacent_find(std::begin(rows), std::end(rows),
                                 [](const type_row &a, const type_row &b) { return a.code == b.code; }) ==
                  std::end(rows),
              "one row per type code");

} // namespace

const type_row *find_type(std::uint32_t code)
{
    const auto *at = std::lower_bound(std::begin(rows), std::end(rows), code,
                                      [](const type_row &r, std::uint32_t c) { return r.code < c; });
    return at != std::end(rows) && at->code == code ? at : nullptr;
}

lex_result lex_value(const type_row &row, const param_fields &param, std::string_view text, value_record &out)
{
    return text.empty() ? lex_result{} : row.lex(param, text, out);
}

lex_result lex_value(const param_fields &param, std::string_view text, value_record &out)
{
    const type_row *row = find_type(param.type);
    return row ? lex_value(*row, param, text, out) : lex_result{};
}

bool takes_rest_of_line(std::uint32_t type)
{
    const type_row *row = find_type(type);
    return row && row->extent == value_extent::rest_of_line;
}

} // namespace lumosh
