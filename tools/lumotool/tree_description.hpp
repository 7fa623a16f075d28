// SPDX-License-Identifier: MIT
// Tree descriptions: a small indented text from which lumotool builds tree
// images, so that people and tests can make images by hand.
//
//   # comment
//   show  help="Show running system information"
//     vsan  name=show_vsan func=show_vsan module=vsan terminal
//       <1-4094>  param=INT:1..4094 param_help="VSAN number" terminal
//     -> show_vsan          (a link to the node named show_vsan)
//
// One node a line: its token, then attributes. Indentation (spaces) nests a
// line under the nearest less-indented line above it; top-level lines are
// children of an implicit root, node 0, named "root". Lines nest at most 30
// levels below the root, so every image built passes lumo_tree_image_check.
#pragma once

#include <lumoboot.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumotool {

struct build_result {
    std::vector<array_tree_node> nodes; // the image, node 0 the root
    std::string error;                  // "line N: ..." when the description is refused
    bool ok() const { return error.empty(); }
};

// Parses a whole description. Never throws; on error `nodes` is empty.
build_result build_tree(std::string_view description);

// The attribute reference shown by `lumotool tree build --help`.
extern const char description_help[];

} // namespace lumotool
