// SPDX-License-Identifier: MIT
// Cycle and depth check over every child entry, links included: the plain
// walk while nodes are reached once, linear in the image once they are not
// (see path_search.hpp for why this equals exploring every path).
#include "path_search.hpp"

using namespace lumo::tree;

namespace {

// Every path, explored one by one; only used when working memory cannot be had.
bool too_deep_plain(const array_tree_node *image, int node, int depth)
{
    if (depth > LUMO_TREE_MAX_DEPTH)
        return true;
    const array_tree_node &n = *node_at(image, node);
    for (unsigned i = 0; i < num_children(n); ++i)
        if (too_deep_plain(image, child(n, i), depth + 1))
            return true;
    return false;
}

} // namespace

extern "C" LUMO_API int cycle_check(const array_tree_node *image, int node, int depth) noexcept
{
    if (!image)
        return 0;
    if (depth > LUMO_TREE_MAX_DEPTH)
        return 1;
    const path_result r = search_paths(image, static_cast<std::uint16_t>(node), depth, path_follow::every_entry);
    if (r.fault == path_fault::no_memory)
        return too_deep_plain(image, node, depth) ? 1 : 0;
    return r.fault == path_fault::none ? 0 : 1;
}
