// SPDX-License-Identifier: MIT
// The labelled field printers of the base layer ("label:value ").
#include "lumoboot/field_print.h"

#include <cstdio>

// Prints labelled values to standard output, each followed by a space, so successive calls build
// up one line. An empty or null text and a zero number print nothing, label included, while the
// hex printer writes its label whatever the length.
extern "C" LUMO_API void print_str(const char *label, const char *text) noexcept
{
    if (!text || !*text)
        return;
    std::printf("%s:%s ", label, text);
}

extern "C" LUMO_API void print_int(const char *label, int32_t value) noexcept
{
    if (value == 0)
        return;
    std::printf("%s:%d ", label, static_cast<int>(value));
}

extern "C" LUMO_API void print_u_l_long(const char *label, uint64_t value) noexcept
{
    if (value == 0)
        return;
    std::printf("%s:%lld ", label, static_cast<long long>(value));
}

extern "C" LUMO_API int print_hex_value(const char *label, const void *bytes, int32_t length) noexcept
{
    std::printf("%s:0x", label);
    // Highest address first, so a little-endian number reads naturally.
    const auto *p = static_cast<const unsigned char *>(bytes);
    // A length of 0 or less leaves just the label and 0x; the bytes 34 12 print as 0x1234.
    for (int32_t i = length - 1; i >= 0; --i)
        std::printf("%02hhx", p[i]);
    return std::putchar(' ');
}
