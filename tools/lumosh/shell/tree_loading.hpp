// SPDX-License-Identifier: MIT
// Start-up of the shell's tree: read the image, refuse it unless the check
// accepts it, run the load walk from the root and register the root.
#pragma once

#include "engine/node_id.hpp"

#include <lumoboot.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace lumosh {

struct loaded_tree {
    // The whole image, prepared by the load walk; `nodes` views `storage`.
    // The image is read straight into it and used where it lies: a full
    // image is 65 MB, too much to copy on the way.
    std::unique_ptr<array_tree_node[]> storage;
    std::span<array_tree_node> nodes;
    node_id root = 0;
    std::string path;
};

// Where the default tree is and how it is brought back from its compressed
// copy. The system's is the library's default tree file with the library's
// restore; tests put their own in its place.
struct default_tree_source {
    std::string path;
    int (*restore)() = nullptr; // null: nothing to restore
};

// The system's default tree (/kova/etc/par/default/main_tree.par, restored by
// lumo_default_parse_tree_unzip), unless the environment variable
// LUMOSH_DEFAULT_TREE names another file, which is then used as it is.
default_tree_source system_default_tree();

// Copies, checks and prepares an image already in memory. False with
// `error` ("invalid image: ...") when the check refuses it.
bool prepare_tree(const void *image, std::size_t size, node_id root, loaded_tree &out, std::string &error);

// Reads `path` and prepares it. False with `error` set, one line without the
// file name, when the file cannot be read or the check refuses it.
bool load_tree(const std::string &path, node_id root, loaded_tree &out, std::string &error);

// The default tree: restores it when only the compressed copy is there, then
// loads it. False with `error` set when it is missing or refused.
bool load_default_tree(const default_tree_source &source, node_id root, loaded_tree &out, std::string &error);

} // namespace lumosh
