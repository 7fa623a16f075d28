// Internal view of tree image records: node lookup and the decoded masks.
#pragma once

#include "lumoboot/tree.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

inline decoded_mask<32> link_mask(const array_tree_node &n) { return decode_mask(n.childlist_mask); }

inline bool is_link(const decoded_mask<32> &links, unsigned child_index) { return links.test(child_index); }

} // namespace lumo::tree
