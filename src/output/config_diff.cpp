// SPDX-License-Identifier: MIT
// The exported configuration diff: each call has its own memory account,
// and every tree it builds is gone when it returns.
#include "lumoboot/diff.h"

#include "output/config_diff_engine.hpp"

namespace cd = lumo::config_diff;

extern "C" LUMO_API void lumo_diff(const char *old_text, const char *new_text) noexcept
{
    cd::memory mem;
    cd::diff_print(mem, old_text, new_text, stdout);
}

extern "C" LUMO_API void store_lumo_diff(const char *old_text, const char *new_text, char *out) noexcept
{
    cd::memory mem;
    cd::diff_store(mem, old_text, new_text, out);
}

extern "C" LUMO_API int lumo_is_diff_same(const char *old_text, const char *new_text) noexcept
{
    cd::memory mem;
    return cd::diff_is_same(mem, old_text, new_text);
}
