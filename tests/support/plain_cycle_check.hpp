// SPDX-License-Identifier: MIT
// The cycle check as first written, for comparison with the library's: every
// path explored one by one, links included, nothing remembered. Its cost
// grows with the number of paths.
#pragma once

#include <lumoboot.h>

#include <cstdint>

namespace lumo::test {

inline int plain_cycle_check(const array_tree_node *image, int node, int depth)
{
    if (!image)
        return 0;
    if (depth > 30)
        return 1;
    const array_tree_node &n = image[static_cast<std::uint16_t>(node)];
    for (unsigned i = 0; i < lumo_get_be16(n.num_children); ++i)
        if (plain_cycle_check(image, lumo_get_be16(n.children[i]), depth + 1) > 0)
            return 1;
    return 0;
}

} // namespace lumo::test
