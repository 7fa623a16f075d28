// SPDX-License-Identifier: MIT
// Bit-mask helpers of the base layer.
#include "lumoboot/bmask.h"

extern "C" LUMO_API int bmask128_uint32_copy(bmask *mask, uint32_t value) noexcept
{
    for (unsigned i = 0; i < 32; ++i)
        if (value & (UINT32_C(1) << i))
            mask->bytes[i / 8] |= static_cast<unsigned char>(0x80u >> (i % 8));
    return 0;
}
