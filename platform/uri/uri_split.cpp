// SPDX-License-Identifier: MIT
// Splits a URI text by the generic syntax of RFC 3986 (section 3):
//
//   URI           = scheme ":" hier-part
//   hier-part     = "//" authority path-abempty / path-absolute / path-rootless / path-empty
//   relative-ref  = relative-part            (accepted with URI_SPLIT_REFERENCE)
//   authority     = [ userinfo "@" ] host [ ":" port ]
//   host          = IP-literal / IPv4address / reg-name
//   IP-literal    = "[" ( IPv6address / IPvFuture ) "]"
//
// The splitter checks what structures the text (the scheme, the authority's
// delimiters and IP literals) and hands every component on as written: no
// percent-decoding, no case folding, and the port not checked for digits, so
// that a caller converting it decides what "21x" means. Query and fragment
// stay with the path, which is what a file copy wants to pass along.
#include "strarena.hpp"
#include "uri.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <string_view>

namespace {

using std::string_view;
using uri_internal::arena;

// Component numbers, which are also their places in the string storage.
enum component : unsigned { scheme, user, password, host, port, path, component_count };

struct components {
    std::array<string_view, component_count> text{};
};

// The longest text stored of each component, in component order.
constexpr std::array<std::size_t, component_count> stored_max = {
    URI_SPLIT_SCHEME_MAX, URI_SPLIT_USER_MAX, URI_SPLIT_PASSWORD_MAX,
    URI_SPLIT_HOST_MAX,   URI_SPLIT_PORT_MAX, URI_SPLIT_PATH_MAX,
};

// Every split fits the usual block, however long its components.
constexpr std::size_t stored_bytes_at_most()
{
    std::size_t total = 0;
    for (std::size_t max : stored_max)
        total += max + 1;
    return total;
}
static_assert(component_count == URI_SPLIT_TEXTS);
static_assert(stored_bytes_at_most() <=
              URI_CONTEXT_SIZE - URI_CONTEXT_HEADER - uri_internal::arena_header - 4 * URI_CONTEXT_TEXTS);

bool is_alpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_unreserved(char c)
{
    return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool is_sub_delim(char c)
{
    return std::strchr("!$&'()*+,;=", c) != nullptr && c != '\0';
}

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool is_scheme(string_view s)
{
    if (s.empty() || !is_alpha(s[0]))
        return false;
    for (char c : s.substr(1))
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

// IPvFuture = "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool is_ipvfuture(string_view s)
{
    std::size_t i = 1;
    while (i < s.size() && is_hex(s[i]))
        ++i;
    if (i == 1 || i >= s.size() || s[i] != '.' || i + 1 == s.size())
        return false;
    for (char c : s.substr(i + 1))
        if (!is_unreserved(c) && !is_sub_delim(c) && c != ':')
            return false;
    return true;
}

// ZoneID = 1*( unreserved / pct-encoded ), after the "%25" of RFC 6874.
bool is_zone(string_view s)
{
    if (s.empty())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            if (i + 2 >= s.size() || !is_hex(s[i + 1]) || !is_hex(s[i + 2]))
                return false;
            i += 2;
        } else if (!is_unreserved(s[i])) {
            return false;
        }
    }
    return true;
}

bool is_ipv6(string_view s)
{
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (s.empty() || s.size() >= text.size())
        return false;
    s.copy(text.data(), s.size());
    unsigned char addr[16];
    return inet_pton(AF_INET6, text.data(), addr) == 1;
}

// The text between "[" and "]".
bool is_ip_literal(string_view s)
{
    if (!s.empty() && (s[0] == 'v' || s[0] == 'V'))
        return is_ipvfuture(s);
    const std::size_t zone = s.find('%');
    if (zone == string_view::npos)
        return is_ipv6(s);
    return is_ipv6(s.substr(0, zone)) && s.substr(zone).starts_with("%25") &&
           is_zone(s.substr(zone + 3));
}

bool has_bracket(string_view s)
{
    return s.find_first_of("[]") != string_view::npos;
}

int split_authority(string_view auth, components &out)
{
    for (char c : auth) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return URI_ERR_AUTHORITY;
    }
    // Neither host nor port may hold an "@", so the userinfo ends at the last
    // one: a password written with an unencoded "@" still splits as meant.
    string_view hostport = auth;
    if (const std::size_t at = auth.rfind('@'); at != string_view::npos) {
        const string_view userinfo = auth.substr(0, at);
        if (has_bracket(userinfo))
            return URI_ERR_AUTHORITY;
        const std::size_t colon = userinfo.find(':');
        out.text[user] = userinfo.substr(0, colon);
        if (colon != string_view::npos)
            out.text[password] = userinfo.substr(colon + 1);
        hostport = auth.substr(at + 1);
    }

    string_view rest;
    if (!hostport.empty() && hostport[0] == '[') {
        const std::size_t close = hostport.find(']');
        if (close == string_view::npos)
            return URI_ERR_BRACKET;
        const string_view literal = hostport.substr(1, close - 1);
        if (!is_ip_literal(literal))
            return URI_ERR_HOST;
        out.text[host] = literal;
        rest = hostport.substr(close + 1);
        if (!rest.empty() && rest[0] != ':')
            return URI_ERR_HOST;
    } else {
        const std::size_t colon = hostport.find(':');
        out.text[host] = hostport.substr(0, colon);
        if (has_bracket(out.text[host]))
            return URI_ERR_AUTHORITY;
        if (colon != string_view::npos)
            rest = hostport.substr(colon);
    }
    if (!rest.empty()) {
        out.text[port] = rest.substr(1);
        if (has_bracket(out.text[port]))
            return URI_ERR_AUTHORITY;
    }
    return URI_OK;
}

int split_text(string_view text, unsigned int flags, components &out)
{
    // A scheme is what precedes the first ":" when no "/", "?" or "#" comes
    // before it. A reference without a scheme may not have a ":" in its first
    // segment (path-noscheme), so a malformed scheme is refused either way.
    string_view rest = text;
    const std::size_t delim = text.find_first_of(":/?#");
    if (delim != string_view::npos && text[delim] == ':') {
        if (!is_scheme(text.substr(0, delim)))
            return URI_ERR_SCHEME;
        out.text[scheme] = text.substr(0, delim);
        rest = text.substr(delim + 1);
    } else if (!(flags & URI_SPLIT_REFERENCE)) {
        return URI_ERR_SCHEME;
    }

    if (!rest.starts_with("//")) {
        out.text[path] = rest;
        return URI_OK;
    }
    rest.remove_prefix(2);
    const std::size_t end = rest.find_first_of("/?#");
    if (end != string_view::npos)
        out.text[path] = rest.substr(end);
    return split_authority(rest.substr(0, end), out);
}

// The string storage of a context block, or an invalid view when the block
// is not one.
arena context_arena(const void *context)
{
    if (!context)
        return arena(nullptr, 0);
    const auto *block = static_cast<const unsigned char *>(context);
    std::uint32_t tag;
    std::uint32_t size;
    std::memcpy(&tag, block, sizeof tag);
    std::memcpy(&size, block + 4, sizeof size);
    if (tag != URI_CONTEXT_TAG || size < URI_CONTEXT_HEADER)
        return arena(nullptr, 0);
    return arena(block + URI_CONTEXT_HEADER, size - URI_CONTEXT_HEADER);
}

const char *component_text(const void *context, component which)
{
    const char *text = context_arena(context).get(which);
    return text ? text : "";
}

} // namespace

extern "C" int uri_split(const char *text, void *context, unsigned int flags) noexcept
{
    if (!text || !context)
        return URI_ERR_ARGUMENT;
    arena store = context_arena(context);
    if (!store.valid())
        return URI_ERR_CONTEXT;
    auto *storage = static_cast<unsigned char *>(context) + URI_CONTEXT_HEADER;
    // Nothing of an earlier split survives, whatever this one gives.
    store.clear(storage);
    store = context_arena(context);

    components parts;
    if (const int rc = split_text(text, flags, parts); rc != URI_OK)
        return rc;
    if (store.capacity() < component_count)
        return URI_ERR_STORAGE;
    for (unsigned i = 0; i < component_count; ++i) {
        if (!store.add(storage, parts.text[i].substr(0, stored_max[i]))) {
            store.clear(storage);
            return URI_ERR_STORAGE;
        }
    }
    return URI_OK;
}

extern "C" const char *uri_split_scheme(const void *context) noexcept
{
    return component_text(context, scheme);
}

extern "C" const char *uri_split_user(const void *context) noexcept
{
    return component_text(context, user);
}

extern "C" const char *uri_split_password(const void *context) noexcept
{
    return component_text(context, password);
}

extern "C" const char *uri_split_host(const void *context) noexcept
{
    return component_text(context, host);
}

extern "C" const char *uri_split_port(const void *context) noexcept
{
    return component_text(context, port);
}

extern "C" const char *uri_split_path(const void *context) noexcept
{
    return component_text(context, path);
}
