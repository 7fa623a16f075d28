// SPDX-License-Identifier: MIT
// Address kinds: TYPE_IP (four bytes), IPv4 and IPv6 addresses with an
// optional "/length" prefix (without one the length is the full width, so a
// prefix formatter never shows a wider network than was typed), either of
// them, and TYPE_INET_NAME (an address or a DNS name, kept as text).
#include "engine/types/families.hpp"
#include "engine/types/name_text.hpp"
#include "engine/types/number_text.hpp"

#include <arpa/inet.h>

#include <cstring>

namespace lumosh {

namespace {

// inet_pton wants a terminated text; an address is never longer than this.
constexpr std::size_t address_text_max = 63;

bool to_bytes(int family, std::string_view text, unsigned char *bytes)
{
    char buf[address_text_max + 1];
    if (text.size() > address_text_max)
        return false;
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    return inet_pton(family, buf, bytes) == 1;
}

bool read_inet(std::uint32_t family, std::string_view text, struct inet_addr &out)
{
    const bool v4 = family == LUMO_INET_FAMILY_IPV4;
    const std::int64_t width = v4 ? 32 : 128;
    std::int64_t prefix = width;
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const auto p = read_decimal(text.substr(slash + 1));
        if (!p || *p < 0 || *p > width || text[slash + 1] == '-')
            return false;
        prefix = *p;
        text = text.substr(0, slash);
    }
    struct inet_addr a{};
    if (!to_bytes(v4 ? AF_INET : AF_INET6, text, a.addr))
        return false;
    a.family = family;
    a.prefix_len = static_cast<std::int32_t>(prefix);
    out = a;
    return true;
}

} // namespace

lex_result lex_ip(const param_fields &, std::string_view text, value_record &out)
{
    unsigned char b[4];
    if (!to_bytes(AF_INET, text, b))
        return {};
    std::memcpy(out.ip, b, sizeof b);
    return {true};
}

lex_result lex_ipv4(const param_fields &, std::string_view text, value_record &out)
{
    return {read_inet(LUMO_INET_FAMILY_IPV4, text, out.inet)};
}

lex_result lex_ipv6(const param_fields &, std::string_view text, value_record &out)
{
    return {read_inet(LUMO_INET_FAMILY_IPV6, text, out.inet)};
}

lex_result lex_ipv4_or_v6(const param_fields &, std::string_view text, value_record &out)
{
    if (read_inet(LUMO_INET_FAMILY_IPV4, text, out.inet))
        return {true, TYPE_IPV4};
    if (read_inet(LUMO_INET_FAMILY_IPV6, text, out.inet))
        return {true, TYPE_IPV6};
    return {};
}

lex_result lex_inet_name(const param_fields &, std::string_view text, value_record &out)
{
    unsigned char b[16];
    if (!to_bytes(AF_INET, text, b) && !to_bytes(AF_INET6, text, b) && !is_dns_name(text))
        return {};
    return {store_text(text, out)};
}

} // namespace lumosh
