// SPDX-License-Identifier: MIT
// Depth-first search for a reachable cycle or over-long path in a tree image.
//
// Following every path from a start fails exactly when some path reaches a
// depth over the limit. With a cycle reachable, paths of every length exist;
// without one, the reachable part is a DAG and only its longest path matters.
// So one pass that finds a reachable cycle or the longest path gives the same
// answer as exploring every path, at a cost linear in the nodes and child
// entries reached, however many paths shared subtrees make.
//
// Remembering costs memory and time per node, which an image whose nodes are
// each reached once (the usual parse tree) never pays back. So the search
// starts as the plain walk, remembering nothing and taking no memory, and
// counts its visits of forks (nodes with several child entries, where paths
// multiply). No more distinct forks can be reached than the highest fork
// number seen, plus one; once the visits pass a few times that, nodes are
// certainly being reached again and again, and the search starts over
// remembering every node it finishes, with the longest path below it. The
// plain part it spent is at most a few visits per fork of the image. The
// records of finished nodes are taken in pages of 256 nodes as nodes are
// reached, so memory follows what is reached, not the largest image.
#pragma once

#include "image_access.hpp"

#include <cstdint>

namespace lumo::tree {

// `no_memory`: the search needed to remember nodes and could not.
enum class path_fault : std::uint8_t { none, cycle, too_deep, no_memory };

enum class path_follow { every_entry, owned_only };

// Eight bytes, so that it is returned in one register: assembled from
// parts in memory it costs a stalled load on every call.
struct path_result {
    path_fault fault = path_fault::none;
    std::uint16_t node = 0;         // the node whose child entry shows the fault
    std::uint32_t child_index = 0;  // that entry
};

// Searches from `start`, visited at `depth`, following the child entries
// that `follow` names. The image must hold every node reached.
//
// The answer (a fault or none) is always that of exploring every path. With
// `exact` unset, a fault met by the plain walk is reported as too_deep at the
// start, without its place. With `exact` set, a fault is sought again
// remembering from the start, and the one reported is the first that search
// meets in walk order, a cycle told from a path too deep.
path_result search_paths(const array_tree_node *image, std::uint16_t start, int depth, path_follow follow,
                         bool exact = false) noexcept;

} // namespace lumo::tree
