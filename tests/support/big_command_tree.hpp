// SPDX-License-Identifier: MIT
// A generated command tree of 65,536 nodes whose inner nodes have 192
// children each, for benchmarks of matching and start-up:
//   root -> 192 keywords "aNNN"  (every one Terminal)
//   "aNNN" -> 191 keywords "bNNN" and one INT parameter <1-100000>
//   the first "bNNN" nodes in order -> 191 keywords "cNNN" and one INT
//   parameter, until the image holds 65,536 nodes.
// Keyword tokens are "<letter><3 digits>word", so "a017" abbreviates
// "a017word" uniquely.
#pragma once

#include "support/tree_image.hpp"

#include <cstdio>
#include <cstring>
#include <string>

namespace lumo::test {

inline constexpr unsigned big_tree_nodes = 65536;
inline constexpr unsigned big_tree_fan_out = 192;

inline tree_image big_command_tree()
{
    tree_image img;
    const std::uint16_t root = img.add("root");
    auto keyword = [&](std::uint16_t parent, char letter, unsigned i) {
        char token[32];
        std::snprintf(token, sizeof token, "%c%03uword", letter, i);
        const std::uint16_t n = img.add(std::string(token) + "_" + std::to_string(img.size()));
        std::memcpy(img[n].Token, token, std::strlen(token) + 1);
        std::snprintf(img[n].Help, sizeof img[n].Help, "Help of %s", token);
        lumo_set_be32(img[n].action, LUMO_ACTION_TERMINAL);
        img.attach(parent, n);
        return n;
    };
    auto parameter = [&](std::uint16_t parent) {
        const std::uint16_t n = img.add("param_" + std::to_string(img.size()));
        std::memcpy(img[n].Token, "<1-100000>", sizeof "<1-100000>");
        array_tree_param &p = img[n].params[0];
        lumo_set_be32(p.type, TYPE_INT);
        lumo_set_be32(p.min, 1);
        lumo_set_be32(p.max, 100000);
        lumo_set_be16(img[n].num_params, 1);
        lumo_set_be32(img[n].token_id, static_cast<std::uint32_t>(n));
        lumo_set_be32(img[n].action, LUMO_ACTION_TERMINAL);
        img.attach(parent, n);
    };
    // Fills `parent` with 191 keywords and a parameter, as room allows.
    auto fill = [&](std::uint16_t parent, char letter) {
        for (unsigned i = 0; i + 1 < big_tree_fan_out && img.size() < big_tree_nodes; ++i)
            keyword(parent, letter, i);
        if (img.size() < big_tree_nodes)
            parameter(parent);
    };

    std::vector<std::uint16_t> level1, level2;
    for (unsigned i = 0; i < big_tree_fan_out; ++i)
        level1.push_back(keyword(root, 'a', i));
    for (std::uint16_t n : level1) {
        const std::size_t first = img.size();
        fill(n, 'b');
        for (std::size_t k = first; k < img.size(); ++k)
            if (lumo_get_be16(img[k].num_params) == 0)
                level2.push_back(static_cast<std::uint16_t>(k));
    }
    for (std::uint16_t n : level2) {
        if (img.size() >= big_tree_nodes)
            break;
        fill(n, 'c');
    }
    return img;
}

} // namespace lumo::test
