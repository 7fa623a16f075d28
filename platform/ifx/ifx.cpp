// Placeholder until the interface-index encoding is built: every index is
// unknown.
#include "ifx.h"

#include <cstdio>

extern "C" int ifx_to_text(char *buf, uint32_t ifindex)
{
    std::snprintf(buf, IFX_TEXT_SIZE, "unknown-0x%08x", static_cast<unsigned>(ifindex));
    return -1;
}

extern "C" int ifx_range_to_text(char *buf, size_t size, const ifx_range *range)
{
    if (size == 0)
        return -1;
    std::snprintf(buf, size, "unknown-0x%08x-0x%08x", static_cast<unsigned>(range->first),
                  static_cast<unsigned>(range->last));
    return -1;
}

extern "C" int ifx_kind_of(uint32_t, uint8_t *)
{
    return -1;
}
