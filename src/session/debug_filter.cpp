// SPDX-License-Identifier: MIT
// The shell's debug-filter word and the listing of the flags that are on.
#include "lumoboot/debug.h"

#include <array>
#include <cstdio>

extern "C" {
// The setter and getter below work on this same variable without locking. Zero means that no flag
// is on.
LUMO_API uint32_t lumo_lib_debug_filter = 0;
}

namespace {

struct debug_flag {
    const char *label;
    uint32_t value;
};

// Listing order; "PARSE full debug" covers the brief bit and 0x8 together.
constexpr std::array<debug_flag, 16> debug_flags{{
    {"ASCII-CFG debug", LUMO_DEBUG_ASCII_CFG},
    {"EOL param debug", LUMO_DEBUG_EOL_PARAM},
    {"EOL invocation debug", LUMO_DEBUG_EOL_INVOCATION},
    {"PARAM debug", LUMO_DEBUG_PARAM},
    {"PARSE brief debug", LUMO_DEBUG_PARSE_BRIEF},
    {"PARSE full debug", LUMO_DEBUG_PARSE_FULL},
    {"SUBMODE debug", LUMO_DEBUG_SUBMODE},
    {"Interface PARAM debug", LUMO_DEBUG_INTF_PARAM},
    {"FUNC TRACE", LUMO_DEBUG_FUNC_TRACE},
    {"HELP debug", LUMO_DEBUG_HELP},
    {"CMD debug", LUMO_DEBUG_CMD},
    {"EXEC debug", LUMO_DEBUG_EXEC},
    {"PARSE TREE debug", LUMO_DEBUG_PARSE_TREE},
    {"ASCIIGEN debug", LUMO_DEBUG_ASCIIGEN},
    {"ERROR-CODES debug", LUMO_DEBUG_ERROR_CODES},
    {"LOGFILE debug", LUMO_DEBUG_LOGFILE},
}};

} // namespace

extern "C" LUMO_API void lumo_lib_debug_filter_set(uint32_t filter) noexcept
{
    lumo_lib_debug_filter = filter;
}

extern "C" LUMO_API uint32_t lumo_lib_debug_filter_get(void) noexcept
{
    return lumo_lib_debug_filter;
}

// One shared bit is enough for a match, so a flag made of several bits is reported when just one
// of them is set. With only 0x8 on, the full parse entry is printed and the brief one is not.
extern "C" LUMO_API void lumo_lib_debug_filter_value_print(const char *label, uint32_t filter, uint32_t flag) noexcept
{
    if ((filter & flag) == 0)
        return;
    std::printf("lumo %s is on\n", label ? label : "");
}

extern "C" LUMO_API void lumo_lib_debug_filter_print(void) noexcept
{
    // A single copy keeps the tests and the listing consistent with each other if the word changes
    // meanwhile.
    const uint32_t filter = lumo_lib_debug_filter;
    if (filter == 0)
        return;
    std::puts("Lumo:");
    // Only an exact match takes this short form; any other nonzero filter is listed flag by flag.
    if (filter == LUMO_DEBUG_ALL) {
        std::puts("lumo ALL debugs are on");
        return;
    }
    for (const auto &flag : debug_flags)
        lumo_lib_debug_filter_value_print(flag.label, filter, flag.value);
}
