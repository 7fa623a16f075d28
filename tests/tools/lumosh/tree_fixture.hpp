// SPDX-License-Identifier: MIT
// Small trees for the engine's tests, built from tree descriptions and
// prepared as the shell prepares a loaded image (check, load walk).
#pragma once

#include "engine/engine.hpp"
#include "tree_description.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumosh::test {

struct built_tree {
    std::vector<array_tree_node> nodes;
    tree_view view;

    explicit built_tree(std::string_view description)
    {
        lumotool::build_result r = lumotool::build_tree(description);
        EXPECT_TRUE(r.ok()) << r.error;
        nodes = std::move(r.nodes);
        lumo_image_fault fault{};
        EXPECT_EQ(lumo_tree_image_check(nodes.data(), nodes.size() * sizeof(array_tree_node), 0, &fault), 0)
            << fault.message;
        ntoh_array_tree(nodes.data(), 0, 0);
        view = tree_view(nodes, 0);
    }
    built_tree(const built_tree &) = delete;

    // The node of the given name (lumotool names nodes by their tokens).
    node_id named(std::string_view name) const
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (view.name(static_cast<node_id>(i)) == name)
                return static_cast<node_id>(i);
        ADD_FAILURE() << "no node named " << name;
        return 0;
    }
};

// Matches a line from the root.
inline void match_from_root(const built_tree &t, std::string_view line, matched_line &out)
{
    match_line(t.view, t.view.root(), line, out);
}

} // namespace lumosh::test
