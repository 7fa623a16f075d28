// SPDX-License-Identifier: MIT
// A read-only view of a loaded tree image for matching. Children are taken
// as the image lists them, owned children and links alike: a link names a
// node that belongs elsewhere, and for matching it is that node. The view
// builds its index once: per node, the keyword children sorted by token
// (case folded) for prefix search, and the parameter children in tree order.
//
// The image stays the caller's and must outlive the view. It should have
// passed lumo_tree_image_check and the load walk; the view itself trusts no
// count or child number beyond what it can verify against the image size:
// counts are held to the record capacities, child numbers outside the image
// are left out, and every text field is read no further than its size.
#pragma once

#include "engine/node_id.hpp"

#include "common/record_fields.hpp"

#include <lumoboot.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace lumosh {

using lumo::tools::field_view;

// A node's parameter in host order.
struct param_fields {
    std::uint32_t type = TYPE_NONE;
    std::uint64_t intf_mask = 0; // the parameter's own mask, else the node's
    std::uint32_t min = 0;       // raw word: signed or unsigned by type
    std::uint32_t max = 0;
    std::int32_t subtype = 0;
    std::string_view help;
};

class tree_view {
public:
    // An empty view: no nodes, every question answers "nothing".
    tree_view() = default;
    tree_view(std::span<const array_tree_node> image, node_id root);

    std::size_t size() const { return image_.size(); }
    // The whole image, for the library's calls that take it (the dump).
    std::span<const array_tree_node> image() const { return image_; }
    node_id root() const { return root_; }
    bool contains(std::size_t n) const { return n < image_.size(); }
    const array_tree_node &node(node_id n) const { return image_[n]; }

    // Child entries of `n` that name a node of the image, in tree order.
    std::span<const node_id> children(node_id n) const { return slice(children_, n); }
    // Keyword children (no parameter), sorted by folded token, each once;
    // children with an empty token are left out (they cannot be typed).
    std::span<const node_id> keywords(node_id n) const { return slice(keywords_, n); }
    // Parameter children in tree order, each once.
    std::span<const node_id> parameters(node_id n) const { return slice(parameters_, n); }

    bool is_parameter(node_id n) const { return num_params(n) > 0; }
    bool is_terminal(node_id n) const;
    bool is_submode(node_id n) const;
    unsigned num_params(node_id n) const;
    param_fields param(node_id n, unsigned i) const;

    std::string_view token(node_id n) const { return std::string_view(image_[n].Token, token_length_[n]); }
    std::string_view help(node_id n) const { return field_view(image_[n].Help); }
    std::string_view name(node_id n) const { return field_view(image_[n].NodeName); }
    std::string_view func_id(node_id n) const { return field_view(image_[n].Func_ID); }
    std::string_view module_id(node_id n) const { return field_view(image_[n].module_id); }
    std::string_view submode_prompt(node_id n) const { return field_view(image_[n].SubMode_Prompt); }
    std::string_view submode_help(node_id n) const { return field_view(image_[n].SubMode_Help); }
    std::int32_t token_id(node_id n) const;
    std::int32_t command_id(node_id n) const;

private:
    struct index {
        std::vector<std::uint32_t> start; // size() + 1 offsets into ids
        std::vector<node_id> ids;
    };
    std::span<const node_id> slice(const index &ix, node_id n) const
    {
        if (n >= image_.size())
            return {};
        return std::span<const node_id>(ix.ids).subspan(ix.start[n], ix.start[n + 1u] - ix.start[n]);
    }

    std::span<const array_tree_node> image_;
    node_id root_ = 0;
    index children_, keywords_, parameters_;
    std::vector<std::uint8_t> token_length_; // measured once: the matcher compares tokens often
};

// ASCII case-insensitive comparisons of keyword tokens.
int compare_folded(std::string_view a, std::string_view b);
bool starts_with_folded(std::string_view text, std::string_view prefix);

} // namespace lumosh
