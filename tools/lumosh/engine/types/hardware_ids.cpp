// SPDX-License-Identifier: MIT
// Hardware identifiers:
//   MAC   six bytes: 00:25:b5:00:00:01, 00-25-b5-00-00-01 or 0025.b500.0001
//   WWN   eight bytes: 20:00:00:25:b5:00:00:01
//   LUN   eight bytes: 0x0001000000000000 (1 to 16 hex digits, 0x optional),
//         right-aligned, so 0x1 is the last byte
//   FC ID three bytes as a 24-bit number, 0x010203, stored as four bytes
//         (the first 0) as the value record has them
//   GUID  {01234567-89ab-cdef-0123-456789abcdef}, braces optional
// Each byte of a separated form is one or two hex digits.
#include "engine/types/families.hpp"
#include "engine/types/number_text.hpp"

#include <cstring>

namespace lumosh {

namespace {

// `count` bytes separated by `sep`, each 1 or 2 hex digits.
bool read_separated(std::string_view s, char sep, std::size_t count, unsigned char *out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = (i + 1 < count) ? s.find(sep) : s.size();
        if (end == std::string_view::npos)
            return false;
        const auto v = read_hex_field(s.substr(0, end), 2);
        if (!v)
            return false;
        out[i] = static_cast<unsigned char>(*v);
        s.remove_prefix(end == s.size() ? end : end + 1);
    }
    return true;
}

bool read_mac(std::string_view s, unsigned char *out)
{
    if (read_separated(s, ':', 6, out) || read_separated(s, '-', 6, out))
        return true;
    // Three dot-separated groups of four hex digits.
    if (s.size() != 14 || s[4] != '.' || s[9] != '.')
        return false;
    for (std::size_t g = 0; g < 3; ++g) {
        const std::string_view group = s.substr(g * 5, 4);
        if (group.size() != 4)
            return false;
        const auto v = read_hex_field(group, 4);
        if (!v)
            return false;
        out[2 * g] = static_cast<unsigned char>(*v >> 8);
        out[2 * g + 1] = static_cast<unsigned char>(*v);
    }
    return true;
}

bool read_big_endian(std::string_view s, std::size_t digits, std::uint64_t max, std::size_t bytes,
                     unsigned char *out)
{
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    const auto v = read_hex_field(s, digits);
    if (!v || *v > max)
        return false;
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(*v >> (8 * (bytes - 1 - i)));
    return true;
}

bool read_guid(std::string_view s, guid &out)
{
    if (s.size() >= 2 && s.front() == '{' && s.back() == '}')
        s = s.substr(1, s.size() - 2);
    // 8-4-4-4-12 hex digits.
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return false;
    const auto word = read_hex_field(s.substr(0, 8), 8);
    const auto half1 = read_hex_field(s.substr(9, 4), 4);
    const auto half2 = read_hex_field(s.substr(14, 4), 4);
    if (!word || !half1 || !half2)
        return false;
    guid g{};
    g.word = static_cast<std::uint32_t>(*word);
    g.half1 = static_cast<std::uint16_t>(*half1);
    g.half2 = static_cast<std::uint16_t>(*half2);
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
        const auto b = read_hex_field(s.substr(at, 2), 2);
        if (!b || s.substr(at, 2).size() != 2)
            return false;
        g.bytes[i] = static_cast<unsigned char>(*b);
    }
    out = g;
    return true;
}

// The bytes read into `b` (zeroed first), all eight of them into the record.
lex_result store_bytes(bool read, const unsigned char (&b)[8], value_record &out)
{
    if (!read)
        return {};
    std::memcpy(out.bytes, b, sizeof b);
    return {true};
}

} // namespace

lex_result lex_mac(const param_fields &, std::string_view text, value_record &out)
{
    unsigned char b[8]{};
    return store_bytes(read_mac(text, b), b, out);
}

lex_result lex_wwn(const param_fields &, std::string_view text, value_record &out)
{
    unsigned char b[8]{};
    return store_bytes(read_separated(text, ':', 8, b), b, out);
}

lex_result lex_lun(const param_fields &, std::string_view text, value_record &out)
{
    unsigned char b[8]{};
    return store_bytes(read_big_endian(text, 16, UINT64_MAX, 8, b), b, out);
}

lex_result lex_fc_id(const param_fields &, std::string_view text, value_record &out)
{
    unsigned char b[8]{};
    return store_bytes(read_big_endian(text, 6, 0xffffff, 4, b), b, out);
}

lex_result lex_guid(const param_fields &, std::string_view text, value_record &out)
{
    return {read_guid(text, out.gid)};
}

} // namespace lumosh
