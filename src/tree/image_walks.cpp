// SPDX-License-Identifier: MIT
// Load and store walks of a tree image. The image is big-endian in memory as
// in storage, so the byte-order conversion is the identity; the load walk's
// only change is the interface-mask widening.
#include "owned_walk.hpp"

#include <cstdio>
#include <cstdlib>

using namespace lumo::tree;

namespace {

[[noreturn]] void fail_too_deep()
{
    std::fputs("Fatal error: Tree exceeded maximum depth \n", stderr);
    std::exit(-1);
}

void widen_intf_mask(unsigned char (&field)[8])
{
    std::uint64_t mask = lumo_get_be64(field);
    if (mask & LUMO_INTF_MASK_BASE_BIT)
        lumo_set_be64(field, mask | LUMO_INTF_MASK_WIDENED_BITS);
}

} // namespace

extern "C" LUMO_API void ntoh_parameter(array_tree_param *param) noexcept
{
    widen_intf_mask(param->intf_mask);
}

extern "C" LUMO_API void hton_parameter(const array_tree_param *) noexcept
{
}

extern "C" LUMO_API void ntoh_array_tree(array_tree_node *image, int node, int depth) noexcept
{
    auto visit = [](array_tree_node &n, int) {
        widen_intf_mask(n.intf_mask);
        for (unsigned i = 0; i < num_params(n); ++i)
            ntoh_parameter(&n.params[i]);
    };
    auto skip_link = [](const array_tree_node &, unsigned, int) {};
    walk_owned(image, node, depth, fail_too_deep, visit, skip_link);
}

extern "C" LUMO_API void hton_array_tree(const array_tree_node *image, int node, int depth) noexcept
{
    auto visit = [](const array_tree_node &n, int) {
        for (unsigned i = 0; i < num_params(n); ++i)
            hton_parameter(&n.params[i]);
    };
    auto skip_link = [](const array_tree_node &, unsigned, int) {};
    walk_owned(image, node, depth, fail_too_deep, visit, skip_link);
}

extern "C" LUMO_API uint32_t ntoh_subtree_header(uint32_t word) noexcept
{
    return word;
}

extern "C" LUMO_API uint32_t hton_subtree_header(uint32_t word) noexcept
{
    return word;
}
