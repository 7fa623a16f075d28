// SPDX-License-Identifier: MIT
// Working memory of one configuration diff call: a byte account that every
// allocation goes through, and the arena that holds the lines of one tree.
//
// Everything here is inline so that the tests and the benchmark can run the
// same code with a memory account of their own: they refuse chosen requests
// (fail_at, fail_onward), shrink the arena chunks down to one line each so
// that every line is its own request, and read the live and peak bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace lumo::config_diff {

// One line of a parsed text. Lines are not copied: `text` points into the
// caller's text, which outlives the call and is only read.
//
// A large diff holds one of these per line of both texts, so they are kept
// to 32 bytes on 64-bit hosts (20 on 32-bit ones): the link to the next line
// of equal text is a number in the index's table of repeated lines, not a
// pointer, the pairing mark is a bit of the same word, and the length is
// short, with a way out for the rare line that does not fit.
struct diff_node {
    diff_node *next;            // next sibling; null at the end of the list
    diff_node *child;           // first child; null without children
    const char *text;           // the line without its newline; not terminated
    std::uint32_t same;         // matched_bit; while indexed, also `lone` or the number of the next line of equal text
    std::uint16_t len;          // bytes of text, or long_line_of<diff_node>
    std::uint16_t kids;         // lines in `child` of a parsed line, or many_kids when that many or more
};
static_assert(sizeof(diff_node) == 3 * sizeof(void *) + 8, "a parsed line takes 32 bytes on 64-bit hosts");

// `kids` of a line with so many children that they must be counted.
inline constexpr std::uint16_t many_kids = UINT16_MAX;

// In `same`: a new-text line already paired with an old one. It shares
// a word with the index's link rather than the count's: a line is paired and
// its count read right after, and a count in the word just written would
// have to wait for that write.
inline constexpr std::uint32_t matched_bit = std::uint32_t{1} << 31;

inline bool matched(const diff_node &n) noexcept { return (n.same & matched_bit) != 0; }
inline void mark_matched(diff_node &n) noexcept { n.same |= matched_bit; }

// One line of a difference: a line of either text with its mark. It points
// to the text as the parsed line does, and has no more than a difference
// needs, so that the difference tree, as large as both texts when they
// share nothing, takes no more memory than their parsed trees.
struct diff_entry {
    diff_entry *next;    // next sibling; null at the end of the list
    diff_entry *child;   // first child; null without children
    const char *text;    // the line without its newline; not terminated
    std::uint32_t len;   // bytes of text, or long_line_of<diff_entry>
    char mark;           // ' ', '-' or '+'
};

// `len` of a line too long for it (64 KiB or more in a parsed line, 4 GiB
// or more in a difference line): its length is found again from the newline
// that ends every line.
template <class Line>
inline constexpr auto long_line_of = std::numeric_limits<decltype(Line::len)>::max();

struct memory {
    static constexpr std::size_t never = SIZE_MAX;

    std::size_t live = 0;         // bytes held now
    std::size_t peak = 0;         // most bytes held at once
    std::size_t requests = 0;     // allocation requests so far, refused ones included
    std::size_t fail_at = never;  // number of the request to refuse (0 = the first)
    bool fail_onward = false;     // refuse every request from fail_at on
    std::size_t first_chunk = 4096;   // bytes of an arena's first chunk
    std::size_t max_chunk = 8 << 20;  // chunks grow up to this size

    void *take(std::size_t bytes) noexcept
    {
        const std::size_t number = requests++;
        if (number == fail_at || (fail_onward && fail_at != never && number > fail_at))
            return nullptr;
        void *p = ::operator new(bytes, std::nothrow);
        if (p) {
            live += bytes;
            peak = std::max(peak, live);
        }
        return p;
    }

    void give(void *p, std::size_t bytes) noexcept
    {
        if (!p)
            return;
        ::operator delete(p);
        live -= bytes;
    }
};

// Chunks of at least this size are laid out on its boundaries and the
// system is asked to back them with huge pages where it can. A diff of
// large texts takes tens of megabytes that are new to the process on every
// first call, and on such machines taking them in 4 KiB pages costs more
// than the comparison itself.
inline constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

// Only advice: memory that the system leaves in small pages works the same.
inline void advise_huge_pages([[maybe_unused]] void *start, [[maybe_unused]] std::size_t bytes) noexcept
{
#if defined(MADV_HUGEPAGE)
    ::madvise(start, bytes, MADV_HUGEPAGE);
#endif
}

// The first huge-page boundary in `start`, where `bytes` of use follow
// within room taken huge_page_bytes larger, advised to be backed by huge
// pages. The part before stays untouched and so costs address space only.
inline char *huge_page_start(void *start, std::size_t bytes) noexcept
{
    auto *first = static_cast<char *>(start);
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    first += (huge_page_bytes - address % huge_page_bytes) % huge_page_bytes;
    advise_huge_pages(first, bytes);
    return first;
}

// Lines of one tree (Node: Node or diff_entry), carved from chunks and
// released all at once when the arena goes, so a tree costs no allocation
// per line and cannot leak one.
template <class Node>
class arena {
public:
    explicit arena(memory &mem) noexcept : mem_(mem), next_bytes_(mem.first_chunk) {}
    ~arena() { release(); }
    arena(const arena &) = delete;
    arena &operator=(const arena &) = delete;

    // A line of the members given, the others zero; null when memory ran
    // out.
    template <class... Members>
    Node *make(Members... members) noexcept
    {
        if (cur_ == end_ && !grow())
            return nullptr;
        return new (cur_++) Node{members...};
    }

    // Takes back `n` if it is the latest line made; otherwise it simply stays
    // unused until the arena goes.
    void give_back(Node *n) noexcept
    {
        if (n + 1 == cur_)
            --cur_;
    }

    void release() noexcept
    {
        while (last_) {
            chunk *prev = last_->prev;
            const std::size_t bytes = last_->bytes;
            last_->~chunk();
            mem_.give(last_, bytes);
            last_ = prev;
        }
        cur_ = end_ = nullptr;
    }

private:
    struct chunk {
        chunk *prev;
        std::size_t bytes;
    };
    static constexpr std::size_t header =
        (sizeof(chunk) + alignof(Node) - 1) / alignof(Node) * alignof(Node);

    bool grow() noexcept
    {
        // A huge chunk takes one huge page more than its lines fill, so that
        // they can start on a boundary.
        const bool huge = next_bytes_ >= huge_page_bytes;
        const std::size_t lines_bytes = huge ? next_bytes_ / huge_page_bytes * huge_page_bytes : next_bytes_;
        const std::size_t count = std::max<std::size_t>(1, lines_bytes / sizeof(Node));
        const std::size_t bytes = huge ? header + huge_page_bytes + lines_bytes : header + count * sizeof(Node);
        void *p = mem_.take(bytes);
        if (!p)
            return false;
        last_ = new (p) chunk{last_, bytes};
        char *first = static_cast<char *>(p) + header;
        if (huge)
            first = huge_page_start(first, lines_bytes);
        cur_ = reinterpret_cast<Node *>(first);
        end_ = cur_ + count;
        // Eightfold, so that a large text reaches huge chunks after a few
        // hundred KiB in small pages; what a small text leaves unused of its
        // last chunk is never touched.
        const std::size_t most = std::max(mem_.max_chunk, mem_.first_chunk);
        next_bytes_ = next_bytes_ > most / 8 ? most : next_bytes_ * 8;
        return true;
    }

    memory &mem_;
    chunk *last_ = nullptr;
    Node *cur_ = nullptr;
    Node *end_ = nullptr;
    std::size_t next_bytes_;
};

using node_arena = arena<diff_node>;
using entry_arena = arena<diff_entry>;

} // namespace lumo::config_diff
