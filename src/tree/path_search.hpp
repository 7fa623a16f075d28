// Depth-first search for a reachable cycle or over-long path in a tree image.
//
// Following every path from a start fails exactly when some path reaches a
// depth over the limit. With a cycle reachable, paths of every length exist;
// without one, the reachable part is a DAG and only its longest path matters.
// So one pass that finds a reachable cycle or the longest path gives the same
// answer as exploring every path, at a cost linear in the nodes and child
// entries reached, however many paths shared subtrees make.
#pragma once

#include "image_access.hpp"

#include <cstdint>
#include <memory>

namespace lumo::tree {

enum class path_fault { none, cycle, too_deep };

struct path_result {
    path_fault fault = path_fault::none;
    std::uint16_t node = 0;        // the node whose child entry shows the fault
    unsigned child_index = 0;      // that entry
};

class path_search {
public:
    // Working memory for searches that start at `depth`; false when it cannot
    // be had.
    bool allocate(int depth);

    // Searches from `start` visited at `depth` (the depth given to allocate).
    // Links are followed only when `follow_links` is set. The image must hold
    // every node reached.
    path_result run(const array_tree_node *image, std::uint16_t start, int depth, bool follow_links);

private:
    enum class mark : unsigned char { unvisited, on_path, done };
    struct frame {
        std::uint16_t node;
        std::uint16_t next_child;
        std::int32_t longest; // longest path below `node` among finished children
    };

    std::unique_ptr<mark[]> marks_;
    std::unique_ptr<std::uint16_t[]> longest_; // valid where marks_ == done; a path has < 65536 edges
    std::unique_ptr<frame[]> path_;            // the current path: one frame per level
};

} // namespace lumo::tree
