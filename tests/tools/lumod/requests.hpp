// SPDX-License-Identifier: MIT
// Requests to lumod's modules made by hand, as a shell would make them or
// as no shell would: the example tree, the path of a command by its
// keywords, and a request for it.
#pragma once

#include "common/command_wire.hpp"
#include "common/tree_loading.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lumod::test {

inline std::string examples_dir() { return LUMO_SOURCE_DIR "/examples"; }

// The example tree image as this build's lumotool makes it from examples/switch.tree.
inline std::string example_image() { return LUMO_EXAMPLE_IMAGE; }

inline const lumo::tools::loaded_tree &example_tree()
{
    static const lumo::tools::loaded_tree tree = [] {
        lumo::tools::loaded_tree t;
        std::string error;
        EXPECT_TRUE(lumo::tools::load_tree(example_image(), 0, t, error)) << error;
        return t;
    }();
    return tree;
}

// The child of `parent` whose token is `token` (links followed, as the
// shell matches); 0xFFFF when there is none.
inline std::uint16_t child_by_token(const lumo::tools::loaded_tree &t, std::uint16_t parent, std::string_view token)
{
    const array_tree_node &p = t.nodes[parent];
    for (unsigned i = 0; i < lumo_get_be16(p.num_children); ++i) {
        const std::uint16_t c = lumo_get_be16(p.children[i]);
        if (std::string_view(t.nodes[c].Token, ::strnlen(t.nodes[c].Token, sizeof t.nodes[c].Token)) == token)
            return c;
    }
    return 0xFFFF;
}

// The path of the nodes whose tokens are `tokens`, from the root.
inline std::vector<std::uint16_t> path_of(std::initializer_list<std::string_view> tokens)
{
    const auto &t = example_tree();
    std::vector<std::uint16_t> path;
    std::uint16_t at = static_cast<std::uint16_t>(t.root);
    for (std::string_view token : tokens) {
        at = child_by_token(t, at, token);
        EXPECT_NE(at, 0xFFFF) << token;
        path.push_back(at);
    }
    return path;
}

inline bmask all_vsans()
{
    bmask m{};
    m.size = 512;
    std::memset(m.bytes, 0xFF, sizeof m.bytes);
    return m;
}

// A request for the command of `path`, by the user `user` who may use
// `vsans`, with the arguments of `info` (its user and command text set here).
inline std::vector<unsigned char> request_for(const std::vector<std::uint16_t> &path, pinfo info,
                                              const bmask &vsans = all_vsans(), const char *user = "tester",
                                              std::uint16_t command_start = 0)
{
    const auto &t = example_tree();
    lumo::tools::wire::command_request q;
    q.tree = lumo::tools::wire::tree_fingerprint(t.nodes.data(), t.nodes.size_bytes());
    q.path = path;
    q.command_start = command_start;
    q.vsans = lumo::tools::wire::vsan_runs(vsans);
    q.folder.assign(1, '/'); // not = "/": GCC 12 at -O3 misreads that assignment (-Wrestrict)
    std::strncpy(info.username, user, sizeof info.username - 1);
    if (!info.user_perms_mask)
        info.user_perms_mask = 0xFFFFFFFFu;
    std::vector<unsigned char> out;
    std::string why;
    EXPECT_TRUE(lumo::tools::wire::encode_request(q, info, out, why)) << why;
    return out;
}

} // namespace lumod::test
