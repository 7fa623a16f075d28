// SPDX-License-Identifier: MIT
// Clearing memory that held a secret.
#include "support/secret_wipe.hpp"

namespace lumo {

void wipe_secret(void *block, std::size_t size) noexcept
{
    volatile unsigned char *p = static_cast<volatile unsigned char *>(block);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

} // namespace lumo
