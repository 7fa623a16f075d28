// SPDX-License-Identifier: MIT
// Null-tolerant helpers for the fixed-size text fields of the records.
#include "lumoboot/strutil.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

extern "C" LUMO_API size_t robust_strlen(const char *text) noexcept
{
    return text ? std::strlen(text) : 0;
}

extern "C" LUMO_API void robust_strcpy(char *dst, const char *src) noexcept
{
    if (!src) {
        dst[0] = '\0';
        return;
    }
    std::strcpy(dst, src);
}

extern "C" LUMO_API void robust_strncpy(char *dst, const char *src, size_t n) noexcept
{
    if (!src) {
        dst[0] = '\0';
        return;
    }
    // strncpy zero-fills the rest of the n - 1 bytes; the last byte always
    // terminates.
    std::strncpy(dst, src, n - 1);
    dst[n - 1] = '\0';
}

extern "C" LUMO_API void robust_strncat(char *dst, const char *src, int n) noexcept
{
    const size_t len = std::strlen(dst);
    // Signed comparison: a destination already at or past the size is left alone.
    if (static_cast<long long>(n) - static_cast<long long>(len) > 0)
        robust_strncpy(dst + len, src, static_cast<size_t>(n) - len);
}

extern "C" LUMO_API int robust_strcasecmp(const char *a, const char *b) noexcept
{
    if (!b)
        return -1;
    if (!a)
        return 1;
    return strcasecmp(a, b);
}

extern "C" LUMO_API char *create_str(const char *text) noexcept
{
    const size_t len = std::strlen(text);
    char *copy = static_cast<char *>(std::malloc(len + 1));
    if (copy)
        std::memcpy(copy, text, len + 1);
    return copy;
}

extern "C" LUMO_API int strtrim(const char *text, char **out) noexcept
{
    const std::string_view s(text);
    if (s.size() > STRING_BUFFER_SIZE)
        std::puts("Error: String length bigger than STRING_BUFFER_SIZE");

    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        *out = nullptr;
        return 0;
    }
    const size_t last = s.find_last_not_of(' ');
    // The work area holds STRING_BUFFER_SIZE characters: a longer trimmed
    // part keeps its first STRING_BUFFER_SIZE (the message above said so).
    const size_t len = std::min<size_t>(last - first + 1, STRING_BUFFER_SIZE);

    char *copy = static_cast<char *>(std::malloc(len + 1));
    if (!copy) {
        *out = nullptr;
        return 0;
    }
    std::memcpy(copy, s.data() + first, len);
    copy[len] = '\0';
    *out = copy;
    return static_cast<int>(len);
}

extern "C" LUMO_API uint64_t convert_str_to_uint64(const char *text) noexcept
{
    unsigned long long value = 0; // stays 0 when the scan finds no number
    if (std::sscanf(text, "%llx", &value) != 1)
        return 0;
    return value;
}

// Reads as "%u" does where unsigned long has 32 bits, as on the shell's
// targets: white space, an optional sign, decimal digits; a number beyond 32
// bits gives UINT32_MAX whatever its sign, and a minus sign negates modulo
// 2^32. A wider unsigned long would keep only the low 32 bits instead.
extern "C" LUMO_API uint32_t convert_str_to_uint(const char *text) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (std::isspace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return 0; // no number
    std::uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return negative ? 0u - magnitude : magnitude;
}

// strtol saturates at the range of long; where long is wider than 32 bits the
// result is saturated again at 32 bits, so every target reads the same number.
extern "C" LUMO_API int32_t convert_str_to_int(const char *text) noexcept
{
    const long value = std::strtol(text, nullptr, 0);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

extern "C" LUMO_API void lumo_convert_str_to_lower_case(char *text) noexcept
{
    for (; *text; ++text)
        *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}
