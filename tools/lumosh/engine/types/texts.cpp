// SPDX-License-Identifier: MIT
// Text kinds. Every text is printable (no control characters) and fits the
// value record's text; beyond that:
//   STRING     at most `min` characters when `min` is not 0
//   LINE       the rest of the line (the matcher hands it over whole)
//   DNS_NAME   a host name (is_dns_name in name_text.hpp)
//   USERATHOST user@host: a user of letters, digits, '.', '_' and '-', and
//              a host that is a DNS name or an IPv4 address
//   LEN_VAL    a decimal number (kept as the value, length 4), or a text of
//              more than 8 characters: the record reads a length of 8 or
//              less as a number, so a shorter text could not be told apart
//              and is refused rather than misread
#include "engine/types/families.hpp"
#include "engine/types/name_text.hpp"
#include "engine/types/number_text.hpp"

#include <arpa/inet.h>

#include <cstring>

namespace lumosh {

namespace {

bool is_user_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

bool is_ipv4_text(std::string_view s)
{
    char buf[16];
    unsigned char bytes[4];
    if (s.size() >= sizeof buf)
        return false;
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = '\0';
    return inet_pton(AF_INET, buf, bytes) == 1;
}

bool is_user_at_host(std::string_view s)
{
    const std::size_t at = s.find('@');
    if (at == 0 || at == std::string_view::npos)
        return false;
    for (char c : s.substr(0, at))
        if (!is_user_char(c))
            return false;
    const std::string_view host = s.substr(at + 1);
    return is_dns_name(host) || is_ipv4_text(host);
}

} // namespace

lex_result lex_string(const param_fields &param, std::string_view text, value_record &out)
{
    if (param.min != 0 && text.size() > param.min)
        return {};
    return {store_text(text, out)};
}

lex_result lex_line(const param_fields &, std::string_view text, value_record &out)
{
    return {store_text(text, out)};
}

lex_result lex_dns_name(const param_fields &, std::string_view text, value_record &out)
{
    return {is_dns_name(text) && store_text(text, out)};
}

lex_result lex_user_at_host(const param_fields &, std::string_view text, value_record &out)
{
    return {is_user_at_host(text) && store_text(text, out)};
}

lex_result lex_len_val(const param_fields &, std::string_view text, value_record &out)
{
    len_val lv{};
    if (const auto v = read_decimal(text); v && *v >= INT32_MIN && *v <= INT32_MAX) {
        lv.val = static_cast<std::int32_t>(*v);
        lv.len = sizeof(std::int32_t);
    } else {
        if (text.size() <= 8 || text.size() >= sizeof lv.str || !is_printable_text(text))
            return {};
        std::memcpy(lv.str, text.data(), text.size());
        lv.len = static_cast<std::uint32_t>(text.size());
    }
    out.lv = lv;
    return {true};
}

} // namespace lumosh
