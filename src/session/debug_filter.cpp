// The shell's debug-filter word and the listing of the flags that are on.
#include "lumoboot/debug.h"

#include <array>
#include <cstdio>

extern "C" {
LUMO_API uint32_t lumo_lib_debug_filter = 0;
}

namespace {

constexpr uint32_t all_debugs_on = 0x7FFFFFFF;

struct debug_flag {
    const char *label;
    uint32_t value;
};

// Listing order; "PARSE full debug" covers the brief bit and 0x8 together.
constexpr std::array<debug_flag, 16> debug_flags{{
    {"ASCII-CFG debug", 0x1},
    {"EOL param debug", 0x2},
    {"EOL invocation debug", 0x800},
    {"PARAM debug", 0x10000},
    {"PARSE brief debug", 0x4},
    {"PARSE full debug", 0xC},
    {"SUBMODE debug", 0x10},
    {"Interface PARAM debug", 0x20000},
    {"FUNC TRACE", 0x20},
    {"HELP debug", 0x40},
    {"CMD debug", 0x80},
    {"EXEC debug", 0x100},
    {"PARSE TREE debug", 0x200},
    {"ASCIIGEN debug", 0x400},
    {"ERROR-CODES debug", 0x8000},
    {"LOGFILE debug", 0x1000},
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

extern "C" LUMO_API void lumo_lib_debug_filter_value_print(const char *label, uint32_t filter, uint32_t flag) noexcept
{
    if ((filter & flag) == 0)
        return;
    std::printf("lumo %s is on\n", label ? label : "");
}

extern "C" LUMO_API void lumo_lib_debug_filter_print(void) noexcept
{
    const uint32_t filter = lumo_lib_debug_filter;
    if (filter == 0)
        return;
    std::puts("Lumo:");
    if (filter == all_debugs_on) {
        std::puts("lumo ALL debugs are on");
        return;
    }
    for (const auto &flag : debug_flags)
        lumo_lib_debug_filter_value_print(flag.label, filter, flag.value);
}
