// SPDX-License-Identifier: MIT
// IPv4 and IPv6 addresses and prefixes.
#include "format/work_area.hpp"

#include "lumoboot/strutil.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>

using lumo::format::print_and_release;
using lumo::format::render;

namespace {

using area = std::array<char, LUMO_FORMAT_AREA_SIZE>;

// inet_ntop cannot fail for these families and this size; the area starts
// cleared so its text is defined all the same.
void address_text(area &out, int family, const void *bytes)
{
    out.fill('\0');
    // The family decides how many bytes are read, 4 for AF_INET and 16 for AF_INET6, so the
    // pointer must have that many behind it.
    inet_ntop(family, bytes, out.data(), static_cast<socklen_t>(out.size()));
}

} // namespace

// The result is a heap copy that the caller releases with free, or null when the allocation fails.
extern "C" LUMO_API char *print_ip_to_str(const void *ip) noexcept
{
    // The same dotted decimal as inet_ntoa, without its shared buffer.
    area text;
    address_text(text, AF_INET, ip);
    return create_str(text.data());
}

extern "C" LUMO_API void print_ip(const void *ip) noexcept
{
    // Printing and freeing happen in one call, so the text must not be used afterwards.
    print_and_release(print_ip_to_str(ip));
}

extern "C" LUMO_API char *print_ipv4_to_str(const struct inet_addr *addr) noexcept
{
    area text;
    // The record's family is not consulted here: an IPv6 record would show its first four bytes as
    // dotted decimal.
    address_text(text, AF_INET, addr->addr);
    return create_str(text.data());
}

extern "C" LUMO_API void print_ipv4(const struct inet_addr *addr) noexcept
{
    print_and_release(print_ipv4_to_str(addr));
}

extern "C" LUMO_API char *print_ipv6_to_str(const struct inet_addr *addr) noexcept
{
    area text;
    address_text(text, AF_INET6, addr->addr);
    return create_str(text.data());
}

extern "C" LUMO_API void print_ipv6(const struct inet_addr *addr) noexcept
{
    print_and_release(print_ipv6_to_str(addr));
}

extern "C" LUMO_API char *print_inet_addr_to_str(const struct inet_addr *addr) noexcept
{
    // Only the IPv4 code selects the short form; every other family value is rendered as IPv6 and
    // reads 16 bytes.
    return addr->family == LUMO_INET_FAMILY_IPV4 ? print_ipv4_to_str(addr) : print_ipv6_to_str(addr);
}

extern "C" LUMO_API void print_inet_addr(const struct inet_addr *addr) noexcept
{
    print_and_release(print_inet_addr_to_str(addr));
}

extern "C" LUMO_API char *print_ipv4_prefix_to_str(const struct inet_addr *addr) noexcept
{
    area text;
    address_text(text, AF_INET, addr->addr);
    return render("%s/%d", text.data(), static_cast<int>(addr->prefix_len));
}

extern "C" LUMO_API void print_ipv4_prefix(const struct inet_addr *addr) noexcept
{
    print_and_release(print_ipv4_prefix_to_str(addr));
}

extern "C" LUMO_API char *print_ipv6_prefix_to_str(const struct inet_addr *addr) noexcept
{
    area text;
    address_text(text, AF_INET6, addr->addr);
    return render("%s/%d", text.data(), static_cast<int>(addr->prefix_len));
}

extern "C" LUMO_API void print_ipv6_prefix(const struct inet_addr *addr) noexcept
{
    print_and_release(print_ipv6_prefix_to_str(addr));
}
