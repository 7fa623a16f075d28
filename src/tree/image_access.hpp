// SPDX-License-Identifier: MIT
// Internal view of tree image records: node lookup and the decoded masks.
#pragma once

#include "lumoboot/tree.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "bitrev8.h"

namespace lumo::tree {

inline array_tree_node *node_at(array_tree_node *image, int node)
{
    return image + static_cast<std::uint16_t>(node);
}

inline const array_tree_node *node_at(const array_tree_node *image, int node)
{
    return image + static_cast<std::uint16_t>(node);
}

// Counts are trusted, but never beyond the record's own capacity: a corrupt
// count must not make a walk read or write outside the node.
inline unsigned num_children(const array_tree_node &n)
{
    return std::min<unsigned>(lumo_get_be16(n.num_children), LUMO_TREE_MAX_CHILDREN);
}
// Tested as stored, since zero reads the same in either byte order: the
// cheapest test of the most frequent node of a walk, the leaf.
inline bool has_children(const array_tree_node &n)
{
    std::uint16_t stored;
    std::memcpy(&stored, n.num_children, sizeof stored);
    return stored != 0;
}
inline unsigned num_params(const array_tree_node &n)
{
    return std::min<unsigned>(lumo_get_be16(n.num_params), LUMO_TREE_MAX_PARAMS);
}
inline std::uint16_t child(const array_tree_node &n, unsigned i) { return lumo_get_be16(n.children[i]); }

// A stored mask turned into in-memory order (bit i under 0x80 >> (i % 8)).
template <std::size_t Bytes>
struct decoded_mask {
    std::array<unsigned char, Bytes> bytes{};

    bool test(unsigned bit) const
    {
        return bit / 8 < Bytes && (bytes[bit / 8] & (0x80u >> (bit % 8))) != 0;
    }
};

template <std::size_t Bytes>
decoded_mask<Bytes> decode_mask(const unsigned char (&stored)[Bytes])
{
    decoded_mask<Bytes> m;
    for (std::size_t i = 0; i < Bytes; ++i)
        m.bytes[i] = bitrev8(stored[i]);
    return m;
}

// The child-link mask of a node, decoded only as far as its child entries
// reach: the bytes beyond them are never asked.
inline decoded_mask<32> link_mask(const array_tree_node &n)
{
    decoded_mask<32> m;
    const unsigned used = (num_children(n) + 7) / 8;
    for (unsigned i = 0; i < used; ++i)
        m.bytes[i] = bitrev8(n.childlist_mask[i]);
    return m;
}

inline bool is_link(const decoded_mask<32> &links, unsigned child_index) { return links.test(child_index); }

// Whether one child entry is a link, for a question about a single entry,
// which need not decode the node's whole mask.
inline bool entry_is_link(const array_tree_node &n, unsigned child_index)
{
    return child_index / 8 < sizeof n.childlist_mask &&
           decoded_mask<1>{{bitrev8(n.childlist_mask[child_index / 8])}}.test(child_index % 8);
}

// The child entries of one node, taken in order by a search that keeps one
// cursor per level of its path. `Owned` cursors skip the links, decoding
// the node's link mask once for the whole level.
template <bool Owned>
struct child_cursor {
    const array_tree_node *n;
    std::uint16_t node;
    std::uint8_t next;   // the next entry to take
    std::uint8_t count;  // entries in use, at most LUMO_TREE_MAX_CHILDREN
    std::int32_t longest;  // for searches that measure paths: longest below among finished entries

    child_cursor() = default;
    child_cursor(const array_tree_node *image, std::uint16_t at)
        : n(image + at), node(at), next(0), count(static_cast<std::uint8_t>(num_children(*n))), longest(0)
    {
    }

    bool skips(unsigned) const { return false; }
};

template <>
struct child_cursor<true> : child_cursor<false> {
    decoded_mask<32> links;

    child_cursor() = default;
    child_cursor(const array_tree_node *image, std::uint16_t at) : child_cursor<false>(image, at), links(link_mask(*n)) {}

    bool skips(unsigned index) const { return is_link(links, index); }
};

static_assert(LUMO_TREE_MAX_CHILDREN <= UINT8_MAX, "a cursor counts child entries in one byte");

} // namespace lumo::tree
