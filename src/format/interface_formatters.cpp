// SPDX-License-Identifier: MIT
// Interface indexes, interface ranges and index lists, named by the
// interface-index library.
#include "format/work_area.hpp"

#include "lumoboot/strutil.h"

#include <ifx.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

using lumo::format::print_and_release;

// Our pair and the library's pair are the same two words.
static_assert(sizeof(mono_intf_range) == sizeof(ifx_range));
static_assert(offsetof(mono_intf_range, first) == offsetof(ifx_range, first));
static_assert(offsetof(mono_intf_range, last) == offsetof(ifx_range, last));
static_assert(IFX_TEXT_SIZE == LUMO_FORMAT_AREA_SIZE);

namespace {

constexpr size_t range_area_size = LUMO_FORMAT_INTF_RANGE_MAX_LEN + 1;
constexpr char range_separator[] = " , ";
constexpr size_t range_separator_len = sizeof range_separator - 1;

} // namespace

extern "C" LUMO_API char *print_interface_to_str(const intf *value) noexcept
{
    std::array<char, LUMO_FORMAT_AREA_SIZE> area{};
    // The library writes a stable name even for an index it does not know;
    // that name is what we show.
    ifx_to_text(area.data(), value->ifindex);
    area.back() = '\0';
    return create_str(area.data());
}

extern "C" LUMO_API void print_interface(const intf *value) noexcept
{
    print_and_release(print_interface_to_str(value));
}

extern "C" LUMO_API char *print_interface_range_to_str(const intf_range *ranges) noexcept
{
    std::array<char, range_area_size> result{};
    std::array<char, range_area_size> range_text{};
    size_t used = 0;
    // The count is re-read for each pair, but never leads past the record's
    // pairs; the text stops at the last range that fits whole.
    for (uint32_t i = 0; i < ranges->count && i < LUMO_INTF_RANGE_PAIRS; ++i) {
        const ifx_range pair{ranges->range[i].first, ranges->range[i].last};
        range_text.fill('\0');
        ifx_range_to_text(range_text.data(), LUMO_FORMAT_AREA_SIZE, &pair);
        const size_t len = strnlen(range_text.data(), LUMO_FORMAT_AREA_SIZE - 1);
        const size_t separator = i > 0 ? range_separator_len : 0;
        if (used + separator + len > LUMO_FORMAT_INTF_RANGE_MAX_LEN)
            break;
        std::memcpy(result.data() + used, range_separator, separator);
        used += separator;
        std::memcpy(result.data() + used, range_text.data(), len);
        used += len;
    }
    result[used] = '\0';
    return create_str(result.data());
}

extern "C" LUMO_API void print_interface_range(const intf_range *ranges) noexcept
{
    print_and_release(print_interface_range_to_str(ranges));
}

extern "C" LUMO_API void print_if_index_list(const if_index_list *list) noexcept
{
    std::printf("Ifindex list length: %d\n", static_cast<int>(list->count));
    if (list->ifindex)
        for (int32_t i = 0; i < list->count; ++i)
            std::printf("%x ", static_cast<unsigned>(list->ifindex[i]));
    std::printf("\n");
}
