// SPDX-License-Identifier: MIT
// The path search of path_search.hpp: a plain walk that gives way to a
// remembering one when sharing shows.
#include "path_search.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace lumo::tree {

namespace {

// depth + length passes the limit; 64-bit since a start may be any int depth.
bool past_limit(int depth, std::int64_t length)
{
    return depth + length > LUMO_TREE_MAX_DEPTH;
}

// The plain walk gives way once its visits of forks pass this many times the
// most distinct forks it can have reached: each is then reached that often
// on average, and exploring every node once costs less than going on.
constexpr std::uint64_t sharing_factor = 4;

// Where a node is in the remembering search, one word per node, in pages
// taken as nodes are reached.
class node_states {
public:
    static constexpr std::uint32_t unvisited = 0;
    static constexpr std::uint32_t on_path = 1;
    static constexpr std::uint32_t done = 2;  // done + the longest path below the node

    node_states() = default;
    node_states(const node_states &) = delete;
    node_states &operator=(const node_states &) = delete;
    ~node_states()
    {
        for (std::uint32_t *page : pages_)
            delete[] page;
    }

    // The word of `node`; null when its page cannot be had.
    std::uint32_t *at(std::uint16_t node) noexcept
    {
        std::uint32_t *&page = pages_[node / page_nodes];
        if (!page && !(page = new (std::nothrow) std::uint32_t[page_nodes]()))
            return nullptr;
        return &page[node % page_nodes];
    }

private:
    static constexpr unsigned page_nodes = 256;
    std::uint32_t *pages_[LUMO_TREE_MAX_NODES / page_nodes] = {};
};

// The current path, one cursor per level. From a start at depth 0 or below
// the limit it never holds more than LUMO_TREE_MAX_DEPTH + 1 cursors, kept
// in place; from a negative depth it may hold every node, and grows on the
// heap as needed.
template <class Cursor>
class cursor_stack {
public:
    cursor_stack() = default;
    cursor_stack(const cursor_stack &) = delete;
    cursor_stack &operator=(const cursor_stack &) = delete;
    ~cursor_stack()
    {
        if (items_ != reinterpret_cast<Cursor *>(inline_))
            ::operator delete(items_);
    }

    std::size_t size() const { return size_; }
    Cursor &operator[](std::size_t i) { return items_[i]; }
    Cursor &top() { return items_[size_ - 1]; }
    void pop() { --size_; }

    // False when the stack cannot grow.
    bool push(const Cursor &c) noexcept
    {
        if (size_ == capacity_ && !grow())
            return false;
        new (&items_[size_++]) Cursor(c);
        return true;
    }

private:
    static constexpr std::size_t inline_count = LUMO_TREE_MAX_DEPTH + 1;

    bool grow() noexcept
    {
        const std::size_t capacity = capacity_ * 2;
        auto *bigger = static_cast<Cursor *>(::operator new(capacity * sizeof(Cursor), std::nothrow));
        if (!bigger)
            return false;
        std::memcpy(static_cast<void *>(bigger), items_, size_ * sizeof(Cursor));
        if (items_ != reinterpret_cast<Cursor *>(inline_))
            ::operator delete(items_);
        items_ = bigger;
        capacity_ = capacity;
        return true;
    }

    alignas(Cursor) unsigned char inline_[inline_count * sizeof(Cursor)];
    Cursor *items_ = reinterpret_cast<Cursor *>(inline_);
    std::size_t size_ = 0;
    std::size_t capacity_ = inline_count;
};

// The plain walk: every path followed, as the check was first written, at
// about its speed. Each level of the path is an instance of its own, so the
// compiler lays out the whole walk at once, and a start at depth 0 tests
// the limit when compiled. Only nodes with several child
// entries (forks) count towards the sharing bound: paths multiply only at
// forks, and every other visit is one of at most LUMO_TREE_MAX_CHILDREN
// below a fork's visit or on a chain of at most LUMO_TREE_MAX_DEPTH nodes
// hanging from it.
enum class plain_outcome { fine, failed, handed_over };

// The leaves a walk over a large image has met, one bit a node: a leaf met
// again is then passed without reading its record, which in an image much
// larger than the caches is a read from memory each time.
class leaf_map {
public:
    bool known(std::uint16_t node) const noexcept { return (bits_[node / 64] >> (node % 64)) & 1; }
    void mark(std::uint16_t node) noexcept { bits_[node / 64] |= std::uint64_t{1} << (node % 64); }

private:
    std::uint64_t bits_[LUMO_TREE_MAX_NODES / 64] = {};
};

// Nodes this far apart are 16 MiB of records apart: more than the caches hold.
constexpr unsigned far_distance = 16384;

// Whether the walk from `start` should remember its leaves: when its last
// entry is a link to a node far from it, taken as the sign of a large image
// whose nodes links reach more than once. Only a guess, made once and in
// constant time; the answer never depends on it.
bool links_far(const array_tree_node &start, std::uint16_t node) noexcept
{
    const unsigned entries = num_children(start);
    if (entries == 0)
        return false;
    const unsigned last = child(start, entries - 1);
    return (last > node + far_distance || node > last + far_distance) && entry_is_link(start, entries - 1);
}

// What a walk carries along: the visits of forks so far, the most distinct
// forks they can have reached, and for a walk that remembers its leaves,
// their map.
struct fork_count {
    std::uint64_t visits = 0;
    std::uint32_t reachable = 0;
    leaf_map *leaves = nullptr; // for a walk that remembers its leaves
};

// Near the start, nodes have many children, and the loop over them already
// overlaps the reading of their records. Further down, paths run along
// chains, where each step waits for the number of the next node: there the
// walk guesses that number, and reads a few records ahead, as descriptions
// number a chain's nodes one after another. The levels from here on are
// compiled apart from those above, so that their extra registers never
// crowd the upper levels' loops, and a walk that never gets this deep
// never pays for them.
constexpr unsigned guessing_from_level = 7;

// `actual`, but taken from `guess` when the two are equal. The guess is known
// before `actual` is loaded, so the processor can read the next record on
// the branch's prediction while the load is still on its way; a wrong guess
// costs a mispredicted branch. The empty asm statements hide from the
// compiler that the two are equal, so that it neither merges them nor turns
// the test into a conditional move, either of which would wait for the load.
inline std::uint16_t guessed(std::uint16_t actual, std::uint16_t guess) noexcept
{
    std::uint16_t compared = guess;
    asm volatile("" : "+r"(compared));
    if (__builtin_expect(actual == compared, 1)) {
        asm volatile("" : "+r"(guess));
        return guess;
    }
    return actual;
}

// A hint: it never faults, so `node` may lie past the image's end, and the
// address is made as a number, never as a pointer outside the image.
inline void prefetch_node(const array_tree_node *image, std::uint16_t node) noexcept
{
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(image) + std::uintptr_t{node} * sizeof *image +
                              offsetof(array_tree_node, num_children);
    __builtin_prefetch(reinterpret_cast<const void *>(at));
}

// The walk's loops are its whole cost, and where they fell against the
// processor's 64-byte fetch blocks moved their speed by several per cent
// whenever unrelated code before them changed size; so the functions that
// hold them (these and search_paths) start on such a block.
template <bool Owned, bool FromZero, bool Far, unsigned Level>
[[gnu::aligned(64)]] plain_outcome plain_walk(const array_tree_node *image, std::uint16_t node, unsigned last_level,
                                              fork_count &forks) noexcept;

template <bool Owned, bool FromZero, bool Far, unsigned Level>
[[gnu::noinline]] plain_outcome plain_walk_apart(const array_tree_node *image, std::uint16_t node,
                                                 unsigned last_level, fork_count &forks) noexcept
{
    return plain_walk<Owned, FromZero, Far, Level>(image, node, last_level, forks);
}

// The walk from `node` on `Level` below the start. From a start at depth 0
// the limit is known when compiled (FromZero); else a node may be visited
// on levels up to `last_level`. A Far walk marks the leaves it meets in
// `forks.leaves` and passes them when it meets them again.
template <bool Owned, bool FromZero, bool Far, unsigned Level>
[[gnu::aligned(64)]] plain_outcome plain_walk(const array_tree_node *image, std::uint16_t node, unsigned last_level,
                                              fork_count &forks) noexcept
{
    if constexpr (Level > LUMO_TREE_MAX_DEPTH) {
        (void)image, (void)node, (void)last_level, (void)forks;
        return plain_outcome::failed;
    } else {
        if (!FromZero && Level > last_level)
            return plain_outcome::failed;
        constexpr bool guessing = Level >= guessing_from_level;
        const array_tree_node &n = image[node];
        if constexpr (guessing)
            prefetch_node(image, static_cast<std::uint16_t>(node + 4));
        unsigned entries;
        if constexpr (guessing) {
            // At these levels, decoding the count first measured faster.
            entries = num_children(n);
            if (entries == 0) {
                if constexpr (Far)
                    forks.leaves->mark(node);
                return plain_outcome::fine;
            }
        } else {
            // Most visits up here are of leaves, told cheapest by the stored count.
            // From level 2 on, saying that a node is most likely a leaf lets the
            // compiler keep the state of the loop visiting it in registers
            // rather than that of the deeper loops, which few walks enter.
            if (__builtin_expect(!has_children(n), Level >= 2)) {
                if constexpr (Far)
                    forks.leaves->mark(node);
                return plain_outcome::fine;
            }
            entries = num_children(n);
            // A stored count that is not zero decodes to at least 1: saying so
            // spares a second test.
            if (entries == 0)
                __builtin_unreachable();
        }
        if (entries > 1) {
            // A fork's later children are walked only after the first one's
            // whole subtree, and down here they may lie anywhere in the
            // image: asking for their records now lets that wait overlap
            // the subtree's walk. The second and the last stand for them;
            // a loop over them all measured slower on the smaller images.
            if constexpr (guessing) {
                prefetch_node(image, child(n, 1));
                prefetch_node(image, child(n, entries - 1));
            }
            forks.reachable = std::max(forks.reachable, node + 1u);
            if (++forks.visits > sharing_factor * forks.reachable)
                return plain_outcome::handed_over;
        }
        [[maybe_unused]] const decoded_mask<32> links = Owned ? link_mask(n) : decoded_mask<32>{};
        // The first child is guessed to follow its parent, each later one its elder sibling.
        [[maybe_unused]] auto guess = static_cast<std::uint16_t>(node + 1);
        for (unsigned i = 0; i < entries; ++i) {
            if (Owned && is_link(links, i))
                continue;
            std::uint16_t c = child(n, i);
            // A leaf met again is fine, unless it now lies past the limit.
            if constexpr (Far && Level < LUMO_TREE_MAX_DEPTH)
                if (forks.leaves->known(c))
                    continue;
            if constexpr (guessing) {
                c = guessed(c, guess);
                guess = static_cast<std::uint16_t>(c + 1);
            }
            plain_outcome below;
            if constexpr (Level + 1 == guessing_from_level)
                below = plain_walk_apart<Owned, FromZero, Far, Level + 1>(image, c, last_level, forks);
            else
                below = plain_walk<Owned, FromZero, Far, Level + 1>(image, c, last_level, forks);
            if (below != plain_outcome::fine)
                return below;
        }
        return plain_outcome::fine;
    }
}

// The plain walk remembering its leaves, from a start at depth 0; kept out
// of line, like the remembering search, so that other walks never pay for it.
template <bool Owned>
[[gnu::noinline]] plain_outcome far_walk(const array_tree_node *image, std::uint16_t start) noexcept
{
    std::unique_ptr<leaf_map> leaves(new (std::nothrow) leaf_map);
    fork_count forks;
    if (!leaves)
        return plain_outcome::handed_over; // the remembering search then answers
    forks.leaves = leaves.get();
    return plain_walk<Owned, true, true, 0>(image, start, LUMO_TREE_MAX_DEPTH, forks);
}

template <bool Owned>
plain_outcome plain_walk_from(const array_tree_node *image, std::uint16_t start, int depth) noexcept
{
    fork_count forks;
    if (depth != 0)
        return plain_walk<Owned, false, false, 0>(image, start, static_cast<unsigned>(LUMO_TREE_MAX_DEPTH - depth),
                                                  forks);
    // The owned-only search follows no link, so only the cycle check can go far.
    if constexpr (!Owned)
        if (links_far(image[start], start))
            return far_walk<Owned>(image, start);
    return plain_walk<Owned, true, false, 0>(image, start, LUMO_TREE_MAX_DEPTH, forks);
}

// The remembering search from `start`: each node is explored once, and the
// longest path below it kept. Kept out of line, so the plain walk's callers
// never pay for its setting up.
template <bool Owned>
[[gnu::noinline]] path_result remember_from(const array_tree_node *image, std::uint16_t start, int depth) noexcept
{
    using Cursor = child_cursor<Owned>;
    static_assert(std::is_trivially_copyable_v<Cursor> && std::is_trivially_destructible_v<Cursor>);
    cursor_stack<Cursor> path;
    path.push(Cursor(image, start));  // the first cursor always has room
    node_states states;
    std::uint32_t *first = states.at(start);
    if (!first)
        return {path_fault::no_memory, start, 0};
    *first = node_states::on_path;
    for (;;) {
        Cursor &f = path.top();
        if (f.next == f.count) {
            *states.at(f.node) = node_states::done + static_cast<std::uint32_t>(f.longest);
            if (path.size() == 1)
                return {};
            const std::int32_t below = f.longest + 1;
            path.pop();
            Cursor &parent = path.top();
            parent.longest = std::max(parent.longest, below);
            continue;
        }
        const unsigned index = f.next++;
        if (f.skips(index))
            continue;
        const std::uint16_t c = child(*f.n, index);
        const auto level = static_cast<std::int64_t>(path.size() - 1);  // of f below the start
        std::uint32_t *s = states.at(c);
        if (!s)
            return {path_fault::no_memory, f.node, index};
        if (*s == node_states::on_path)
            return {path_fault::cycle, f.node, index};
        if (*s != node_states::unvisited) {
            f.longest = std::max<std::int32_t>(f.longest, static_cast<std::int32_t>(*s - node_states::done) + 1);
            if (past_limit(depth, level + f.longest))
                return {path_fault::too_deep, f.node, index};
            continue;
        }
        if (past_limit(depth, level + 1))
            return {path_fault::too_deep, f.node, index};
        *s = node_states::on_path;
        if (!path.push(Cursor(image, c)))
            return {path_fault::no_memory, f.node, index};
    }
}

template <bool Owned>
path_result search(const array_tree_node *image, std::uint16_t start, int depth, bool exact) noexcept
{
    // From a negative depth only remembering bounds the path.
    if (depth >= 0) {
        switch (plain_walk_from<Owned>(image, start, depth)) {
        case plain_outcome::fine:
            return {};
        case plain_outcome::failed:
            if (!exact)
                return {path_fault::too_deep, start, 0};
            break;
        case plain_outcome::handed_over:
            break;
        }
    }
    return remember_from<Owned>(image, start, depth);
}

} // namespace

// Aligned as the plain walk is, for the levels of it inlined here.
[[gnu::aligned(64)]] path_result search_paths(const array_tree_node *image, std::uint16_t start, int depth,
                                              path_follow follow, bool exact) noexcept
{
    if (follow == path_follow::owned_only)
        return search<true>(image, start, depth, exact);
    return search<false>(image, start, depth, exact);
}

} // namespace lumo::tree
