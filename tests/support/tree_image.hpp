// SPDX-License-Identifier: MIT
// Builds tree images in memory for tests.
#pragma once

#include "support/text_cat.hpp"
#include <lumoboot.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lumo::test {

class tree_image {
public:
    tree_image() = default;

    std::uint16_t add(const std::string &name = {})
    {
        nodes_.emplace_back();
        array_tree_node &n = nodes_.back();
        std::memset(&n, 0, sizeof n);
        std::strncpy(n.NodeName, name.c_str(), sizeof n.NodeName - 1);
        return static_cast<std::uint16_t>(nodes_.size() - 1);
    }

    // Appends `child` to the children of `parent`; a link when `link` is set.
    void attach(std::uint16_t parent, std::uint16_t child, bool link = false)
    {
        array_tree_node &p = nodes_[parent];
        const unsigned i = lumo_get_be16(p.num_children);
        lumo_set_be16(p.children[i], child);
        lumo_set_be16(p.num_children, static_cast<std::uint16_t>(i + 1));
        if (link)
            p.childlist_mask[i / 8] |= static_cast<unsigned char>(1u << (i % 8)); // stored bit order
    }

    // A chain of `length` owned nodes; returns the first.
    std::uint16_t chain(unsigned length)
    {
        std::uint16_t first = add("c0"), prev = first;
        for (unsigned i = 1; i < length; ++i) {
            std::uint16_t next = add(cat("c", std::to_string(i)));
            attach(prev, next);
            prev = next;
        }
        return first;
    }

    // A ladder of `levels` rungs below its first node: every node enters the
    // next twice, the second time as a link when `second_is_link` is set
    // (else owned twice), so 2^levels paths run from the first node to the
    // last through levels + 1 nodes. Returns the first.
    std::uint16_t ladder(unsigned levels, bool second_is_link = true)
    {
        std::uint16_t first = add("l0"), prev = first;
        for (unsigned i = 1; i <= levels; ++i) {
            std::uint16_t next = add(cat("l", std::to_string(i)));
            attach(prev, next);
            attach(prev, next, second_is_link);
            prev = next;
        }
        return first;
    }

    array_tree_node &operator[](std::size_t i) { return nodes_[i]; }
    array_tree_node *data() { return nodes_.data(); }
    std::size_t size() const { return nodes_.size(); }
    std::size_t bytes() const { return nodes_.size() * sizeof(array_tree_node); }

private:
    std::vector<array_tree_node> nodes_;
};

} // namespace lumo::test
