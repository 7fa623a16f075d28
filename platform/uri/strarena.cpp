// SPDX-License-Identifier: MIT
// URI stand-in: the text arena a split stores its texts in, inside the caller's block.
#include "strarena.hpp"

#include "uri.h"

#include <cstring>
#include <limits>

namespace uri_internal {
namespace {

// Keeps texts in memory the caller owns: strarena_init writes the bookkeeping words, an arena view
// checks and copies them, and add and get work from those copies. Texts are appended one after
// another, each found through its stored offset. Nothing is allocated here, so the block must
// outlive its views and the texts handed out.
constexpr std::size_t magic_at = 0, size_at = 4, capacity_at = 8, count_at = 12, used_at = 16;

std::uint32_t load(const unsigned char *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(unsigned char *p, std::uint32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// The largest capacity whose bookkeeping leaves at least one byte of text.
std::size_t max_capacity(std::size_t size)
{
    // A 25-byte area gives (25 - 20 - 1) / 4 = 1: one offset word and one byte, enough for an
    // empty text.
    return size <= arena_header ? 0 : (size - arena_header - 1) / 4;
}

} // namespace

arena::arena(const unsigned char *base, std::size_t avail)
{
    if (!base || avail < arena_header || load(base + magic_at) != arena_magic)
        return;
    const std::uint32_t size = load(base + size_at);
    const std::uint32_t capacity = load(base + capacity_at);
    // Bounding the capacity here keeps the unsigned subtraction in text_space() from wrapping
    // below.
    if (size > avail || capacity == 0 || capacity > max_capacity(size))
        return;
    size_ = size;
    capacity_ = capacity;
    const std::uint32_t count = load(base + count_at);
    const std::uint32_t used = load(base + used_at);
    if (count > capacity || used > text_space())
        return;
    count_ = count;
    used_ = used;
    // Set last, so that every early return leaves valid() false.
    base_ = base;
}

const char *arena::get(std::uint32_t index) const
{
    if (!valid() || index >= count_)
        return nullptr;
    const std::uint32_t offset = load(base_ + arena_header + 4u * std::size_t{index});
    if (offset >= used_)
        return nullptr;
    const auto *text = base_ + text_start() + offset;
    // The terminator must lie inside the used text space.
    if (!std::memchr(text, '\0', used_ - offset))
        return nullptr;
    return reinterpret_cast<const char *>(text);
}

// Resets the block but not this view's own counts; uri_split therefore builds a new view before it
// adds.
void arena::clear(unsigned char *base) const
{
    if (!valid())
        return;
    store(base + count_at, 0);
    store(base + used_at, 0);
}

bool arena::add(unsigned char *base, std::string_view text)
{
    // The >= reserves the terminator's byte: with 5 bytes free, at most 4 characters fit.
    if (!valid() || count_ >= capacity_ || text.size() >= text_space() - used_)
        return false;
    unsigned char *dst = base + text_start() + used_;
    if (!text.empty()) // an absent component has no data pointer at all
        std::memcpy(dst, text.data(), text.size());
    dst[text.size()] = '\0';
    store(base + arena_header + 4u * std::size_t{count_}, used_);
    used_ += static_cast<std::uint32_t>(text.size() + 1);
    ++count_;
    store(base + count_at, count_);
    store(base + used_at, used_);
    return true;
}

} // namespace uri_internal

extern "C" int strarena_init(void *area, unsigned int count, size_t size) noexcept
{
    using namespace uri_internal;
    // The size must fit its 32-bit word.
    if (!area || count == 0 || size > std::numeric_limits<std::uint32_t>::max() ||
        count > max_capacity(size))
        return -1;
    auto *base = static_cast<unsigned char *>(area);
    store(base + magic_at, arena_magic);
    store(base + size_at, static_cast<std::uint32_t>(size));
    store(base + capacity_at, count);
    store(base + count_at, 0);
    store(base + used_at, 0);
    return 0;
}
