// SPDX-License-Identifier: MIT
// A stand-in ifx_kind_of for the access tests: the interface kind is the index's low byte.
#ifndef LUMO_TEST_IFX_SUBSTITUTE_HPP
#define LUMO_TEST_IFX_SUBSTITUTE_HPP

#include <cstdint>

namespace lumo::test {

// Top byte of an index that the substitute lookup does not know.
constexpr std::uint32_t unknown_index_tag = 0xEE;

// Index of the given interface type under the substitute lookup.
constexpr std::uint32_t index_of_type(unsigned type) { return 0x01020300u | (type & 0xFF); }

inline unsigned long ifx_substitute_calls = 0;

} // namespace lumo::test

#endif
