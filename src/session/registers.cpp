// SPDX-License-Identifier: MIT
// Values the shell keeps in the library so that every process loading it
// sees them: the ASCII-generation counter and its flag, the parse-tree root
// and the submode command history. The library only keeps them.
#include "lumoboot/debug.h"

extern "C" {
LUMO_API void *lumo_submode_cmd_history = nullptr;
}

namespace {

struct shell_registers {
    uint32_t cmd_count;
    int32_t start_stop;
    void *parse_tree_root;
};

shell_registers registers{};

} // namespace

extern "C" LUMO_API int lumo_asciigen_internal_cmd_init(void) noexcept
{
    registers.cmd_count = 0;
    registers.start_stop = 1;
    return 0;
}

extern "C" LUMO_API int lumo_asciigen_internal_cmd_punch(void) noexcept
{
    ++registers.cmd_count; // unsigned: wraps after 0xFFFFFFFF
    return 0;
}

extern "C" LUMO_API uint32_t lumo_asciigen_internal_cmd_count_get(void) noexcept
{
    return registers.cmd_count;
}

extern "C" LUMO_API int32_t lumo_asciigen_internal_start_stop_get(void) noexcept
{
    return registers.start_stop;
}

extern "C" LUMO_API int lumo_parse_tree_root_set(void *root) noexcept
{
    registers.parse_tree_root = root;
    return 0;
}

extern "C" LUMO_API void *lumo_parse_tree_root_get(void) noexcept
{
    return registers.parse_tree_root;
}

extern "C" LUMO_API void lumo_submode_cmd_history_init(void *history) noexcept
{
    lumo_submode_cmd_history = history;
}

extern "C" LUMO_API void *lumo_get_submode_cmd_history(void) noexcept
{
    return lumo_submode_cmd_history;
}
