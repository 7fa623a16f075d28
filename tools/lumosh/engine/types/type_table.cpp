// SPDX-License-Identifier: MIT
// The table of types: one row per type code.
#include "engine/types/families.hpp"

#include <array>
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

// Every row has a place of its own in a small index, its code modulo a
// divisor found here at compile time (the smallest that parts all the
// codes): a lookup is a division by a constant and one comparison, as
// cheap as the switch it replaces, for the matcher asks it for every
// parameter it tries.
constexpr std::uint8_t no_row = 0xff;
constexpr std::uint32_t max_places = 1024;
static_assert(std::size(rows) < no_row);

constexpr std::uint32_t find_divisor()
{
    for (std::uint32_t divisor = std::size(rows); divisor <= max_places; ++divisor) {
        bool taken[max_places] = {};
        bool parted = true;
        for (const type_row &r : rows) {
            const std::uint32_t place = r.code % divisor;
            parted = parted && !taken[place];
            taken[place] = true;
        }
        if (parted)
            return divisor;
    }
    return 0;
}

constexpr std::uint32_t divisor = find_divisor();
static_assert(divisor != 0, "two rows with one code, or codes no small divisor parts: one row per type code");

constexpr std::array<std::uint8_t, divisor> places = [] {
    std::array<std::uint8_t, divisor> p{};
    p.fill(no_row);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        p[rows[i].code % divisor] = static_cast<std::uint8_t>(i);
    return p;
}();

} // namespace

const type_row *find_type(std::uint32_t code)
{
    const std::uint8_t at = places[code % divisor];
    return at != no_row && rows[at].code == code ? &rows[at] : nullptr;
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
