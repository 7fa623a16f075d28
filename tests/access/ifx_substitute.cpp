// SPDX-License-Identifier: MIT
// Test-only interface-index lookup, defined in the test program so that it
// takes the place of the interface-index library's for the library under
// test: the answers then depend on this table of our own, not on the real
// index encoding. An index names its type in its lowest byte; an index whose
// top byte is 0xEE has no known type.
#include "access/ifx_substitute.hpp"

#include "ifx.h"

extern "C" int ifx_kind_of(uint32_t ifindex, uint8_t *kind) noexcept
{
    ++lumo::test::ifx_substitute_calls;
    if ((ifindex >> 24) == lumo::test::unknown_index_tag)
        return -1;
    *kind = static_cast<uint8_t>(ifindex & 0xFF);
    return 0;
}
