// SPDX-License-Identifier: MIT
// The walk shared by the load walk, the store walk and the dump: depth first
// through owned children, a node before its children, links met in child
// order but not followed, and the depth tested before a node is read.
#pragma once

#include "image_access.hpp"

namespace lumo::tree {

// From `node` at `depth`: `too_deep()` (which does not return) when the
// depth passes the limit; else `visit(n, depth)`, then for each child entry
// in order `link(n, i, depth + 1)` for a link or the walk of the owned child
// at depth + 1. A null image is not walked.
template <class Node, class TooDeep, class Visit, class Link>
void walk_owned(Node *image, int node, int depth, TooDeep &too_deep, Visit &visit, Link &link)
{
    if (!image)
        return;
    if (depth > LUMO_TREE_MAX_DEPTH)
        too_deep();
    Node &n = *node_at(image, node);
    visit(n, depth);
    const auto links = link_mask(n);
    for (unsigned i = 0; i < num_children(n); ++i) {
        if (is_link(links, i))
            link(n, i, depth + 1);
        else
            walk_owned(image, child(n, i), depth + 1, too_deep, visit, link);
    }
}

} // namespace lumo::tree
