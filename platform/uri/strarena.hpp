// SPDX-License-Identifier: MIT
// String storage inside a caller's memory area, as strarena_init lays it out:
//
//   bytes 0..3    magic
//   bytes 4..7    size of the area in bytes
//   bytes 8..11   capacity: how many texts it may hold
//   bytes 12..15  how many texts it holds
//   bytes 16..19  bytes of text space in use
//   bytes 20..    one 32-bit offset per text (capacity of them), then the
//                 text space, where each text is stored with its terminator
//
// All words are native and unaligned, read and written with memcpy, so the
// area may start at any address. Every read is checked against the size, so
// a damaged area yields "no text" rather than a read outside it.
#ifndef URI_STRARENA_HPP
#define URI_STRARENA_HPP

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace uri_internal __attribute__((visibility("hidden"))) {

inline constexpr std::uint32_t arena_magic = 0x53747241u;
inline constexpr std::size_t arena_header = 20;

// A prepared area seen through its bookkeeping; only valid() views are used.
class arena {
public:
    // Views the area at `base`, of which at most `avail` bytes may be touched.
    arena(const unsigned char *base, std::size_t avail);

    bool valid() const { return base_ != nullptr; }
    std::uint32_t capacity() const { return capacity_; }
    // Text number `index`, or null when there is none.
    const char *get(std::uint32_t index) const;

    // The two writers need the area to be writable memory.
    void clear(unsigned char *base) const;
    // Stores `text`; false, with nothing written, when it does not fit.
    bool add(unsigned char *base, std::string_view text);

private:
    std::size_t text_space() const { return size_ - text_start(); }
    std::size_t text_start() const { return arena_header + 4u * std::size_t{capacity_}; }

    const unsigned char *base_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t used_ = 0;
};

} // namespace uri_internal

#endif
