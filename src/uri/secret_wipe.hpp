// SPDX-License-Identifier: MIT
// Clearing memory that held a password before it goes out of scope; the
// volatile writes keep the compiler from dropping the clearing as dead.
#ifndef LUMO_URI_SECRET_WIPE_HPP
#define LUMO_URI_SECRET_WIPE_HPP

#include <cstddef>

namespace lumo::uri {

inline void wipe(void *block, std::size_t size)
{
    volatile unsigned char *p = static_cast<volatile unsigned char *>(block);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

} // namespace lumo::uri

#endif
