// SPDX-License-Identifier: MIT
// Orders tree nodes by their token, case-insensitively; nodes without a
// token sort last.
#include "lumoboot/strutil.h"
#include "lumoboot/tree_tools.h"

#include "field_text.hpp"

using lumo::tree::field_text;

extern "C" LUMO_API int treelink_lexicograph_cmp(const array_tree_node *a, const array_tree_node *b) noexcept
{
    return robust_strcasecmp(field_text(a->Token).c_str(), field_text(b->Token).c_str());
}

extern "C" LUMO_API int treegen_lexicograph_cmp(const ptr_tree_node *a, const ptr_tree_node *b) noexcept
{
    return robust_strcasecmp(a->Token, b->Token);
}
