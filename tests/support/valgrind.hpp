// SPDX-License-Identifier: MIT
// Whether the test program runs under valgrind, for the few tests whose
// subject valgrind itself changes. Valgrind preloads its own libraries into
// every program it runs; no header of it is needed, so this also builds for
// targets without one.
#pragma once

#include <cstdlib>
#include <cstring>

namespace lumo::test {

inline bool under_valgrind()
{
    const char *preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

} // namespace lumo::test
