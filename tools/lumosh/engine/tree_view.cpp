// SPDX-License-Identifier: MIT
// A read-only view of a loaded tree image for matching.
#include "engine/tree_view.hpp"

#include <algorithm>

namespace lumosh {

namespace {

constexpr unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

unsigned capped(const unsigned char (&field)[2], unsigned cap)
{
    return std::min<unsigned>(lumo_get_be16(field), cap);
}

} // namespace

int compare_folded(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool starts_with_folded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && compare_folded(text.substr(0, prefix.size()), prefix) == 0;
}

tree_view::tree_view(std::span<const array_tree_node> image, node_id root) : image_(image)
{
    if (image_.size() > LUMO_TREE_MAX_NODES)
        image_ = image_.first(LUMO_TREE_MAX_NODES);
    root_ = root < image_.size() ? root : 0;

    const std::size_t count = image_.size();
    token_length_.resize(count);
    for (std::size_t n = 0; n < count; ++n)
        token_length_[n] = static_cast<std::uint8_t>(field_view(image_[n].Token).size());
    for (index *ix : {&children_, &keywords_, &parameters_}) {
        ix->start.assign(count + 1, 0);
        ix->ids.clear();
    }

    std::vector<node_id> scratch;
    for (std::size_t n = 0; n < count; ++n) {
        const array_tree_node &node = image_[n];
        children_.start[n] = static_cast<std::uint32_t>(children_.ids.size());
        keywords_.start[n] = static_cast<std::uint32_t>(keywords_.ids.size());
        parameters_.start[n] = static_cast<std::uint32_t>(parameters_.ids.size());

        const unsigned kids = capped(node.num_children, LUMO_TREE_MAX_CHILDREN);
        scratch.clear();
        for (unsigned i = 0; i < kids; ++i) {
            const std::uint16_t c = lumo_get_be16(node.children[i]);
            if (c < count) {
                children_.ids.push_back(c);
                scratch.push_back(c);
            }
        }
        // Parameters in tree order, each once.
        for (std::size_t i = 0; i < scratch.size(); ++i) {
            const node_id c = scratch[i];
            if (!is_parameter(c))
                continue;
            if (std::find(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(i), c) !=
                scratch.begin() + static_cast<std::ptrdiff_t>(i))
                continue;
            parameters_.ids.push_back(c);
        }
        // Keywords sorted by folded token (then node number), each node once.
        const std::size_t first_kw = keywords_.ids.size();
        for (node_id c : scratch)
            if (!is_parameter(c) && !token(c).empty())
                keywords_.ids.push_back(c);
        auto kb = keywords_.ids.begin() + static_cast<std::ptrdiff_t>(first_kw);
        std::sort(kb, keywords_.ids.end(), [this](node_id a, node_id b) {
            const int c = compare_folded(token(a), token(b));
            return c != 0 ? c < 0 : a < b;
        });
        keywords_.ids.erase(std::unique(kb, keywords_.ids.end()), keywords_.ids.end());
    }
    children_.start[count] = static_cast<std::uint32_t>(children_.ids.size());
    keywords_.start[count] = static_cast<std::uint32_t>(keywords_.ids.size());
    parameters_.start[count] = static_cast<std::uint32_t>(parameters_.ids.size());
}

bool tree_view::is_terminal(node_id n) const
{
    return (lumo_get_be32(image_[n].action) & LUMO_ACTION_TERMINAL) != 0;
}

bool tree_view::is_submode(node_id n) const
{
    return (lumo_get_be32(image_[n].action) & LUMO_ACTION_SUBMODE) != 0;
}

unsigned tree_view::num_params(node_id n) const { return capped(image_[n].num_params, LUMO_TREE_MAX_PARAMS); }

param_fields tree_view::param(node_id n, unsigned i) const
{
    param_fields p;
    if (i >= num_params(n))
        return p;
    const array_tree_node &node = image_[n];
    const array_tree_param &raw = node.params[i];
    p.type = lumo_get_be32(raw.type);
    p.intf_mask = lumo_get_be64(raw.intf_mask);
    if (p.intf_mask == 0)
        p.intf_mask = lumo_get_be64(node.intf_mask);
    p.min = lumo_get_be32(raw.min);
    p.max = lumo_get_be32(raw.max);
    p.subtype = static_cast<std::int32_t>(lumo_get_be32(raw.subtype));
    p.help = field_view(raw.help);
    return p;
}

std::int32_t tree_view::token_id(node_id n) const { return static_cast<std::int32_t>(lumo_get_be32(image_[n].token_id)); }

std::int32_t tree_view::command_id(node_id n) const
{
    return static_cast<std::int32_t>(lumo_get_be32(image_[n].command_id));
}

} // namespace lumosh
