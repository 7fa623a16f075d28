// SPDX-License-Identifier: MIT
// Clearing memory that held a secret (a password, a URI context that holds
// one) before it goes out of scope, for the library and its tools alike.
#pragma once

#include <cstddef>

namespace lumo {

// Writes zeros over `size` bytes at `block`. The writes are volatile and
// made in a unit of their own, so the compiler cannot drop them as dead
// stores to memory that is about to go.
void wipe_secret(void *block, std::size_t size) noexcept;

} // namespace lumo
