// Cycle and depth check over every child entry, links included.
//
// Following every path from the start fails exactly when some path reaches a
// depth over 30. With a cycle reachable, paths of every length exist; without
// one, the reachable part is a DAG and the answer depends only on its longest
// path. So one depth-first pass that finds a reachable cycle or the longest
// path gives the same answer as exploring every path, at a cost linear in the
// nodes and child entries reached, however many paths shared subtrees make.
#include "image_access.hpp"

#include <memory>
#include <new>
#include <vector>

using namespace lumo::tree;

namespace {

// Every path, explored one by one; only used when working memory cannot be had.
bool too_deep_plain(const array_tree_node *image, int node, int depth)
{
    if (depth > LUMO_TREE_MAX_DEPTH)
        return true;
    const array_tree_node &n = *node_at(image, node);
    for (unsigned i = 0; i < num_children(n); ++i)
        if (too_deep_plain(image, child(n, i), depth + 1))
            return true;
    return false;
}

enum class mark : unsigned char { unvisited, on_path, done };

struct frame {
    std::uint16_t node;
    std::uint16_t next_child;
    std::int32_t longest; // longest path below `node` among finished children
};

struct workspace {
    std::unique_ptr<mark[]> marks;
    std::unique_ptr<std::int32_t[]> longest; // valid where marks == done
    std::unique_ptr<frame[]> path;           // at most one frame per node

    bool allocate()
    {
        marks.reset(new (std::nothrow) mark[LUMO_TREE_MAX_NODES]);
        longest.reset(new (std::nothrow) std::int32_t[LUMO_TREE_MAX_NODES]);
        path.reset(new (std::nothrow) frame[LUMO_TREE_MAX_NODES]);
        if (!marks || !longest || !path)
            return false;
        std::fill_n(marks.get(), LUMO_TREE_MAX_NODES, mark::unvisited);
        return true;
    }
};

// depth + length of a path would pass the limit. The sum is taken in 64 bits
// since a caller may start from any int depth.
bool past_limit(int depth, std::int64_t length)
{
    return depth + length > LUMO_TREE_MAX_DEPTH;
}

bool too_deep(const array_tree_node *image, std::uint16_t start, int depth, workspace &ws)
{
    std::size_t top = 0;
    ws.path[0] = {start, 0, 0};
    ws.marks[start] = mark::on_path;
    for (;;) {
        frame &f = ws.path[top];
        const array_tree_node &n = image[f.node];
        if (f.next_child < num_children(n)) {
            const std::uint16_t c = child(n, f.next_child++);
            if (ws.marks[c] == mark::on_path)
                return true; // a cycle: paths grow without end
            if (ws.marks[c] == mark::done) {
                f.longest = std::max(f.longest, ws.longest[c] + 1);
                if (past_limit(depth, static_cast<std::int64_t>(top) + f.longest))
                    return true;
                continue;
            }
            if (past_limit(depth, static_cast<std::int64_t>(top) + 1))
                return true;
            ws.marks[c] = mark::on_path;
            ws.path[++top] = {c, 0, 0};
            continue;
        }
        ws.marks[f.node] = mark::done;
        ws.longest[f.node] = f.longest;
        if (top == 0)
            return past_limit(depth, f.longest);
        frame &parent = ws.path[--top];
        parent.longest = std::max(parent.longest, f.longest + 1);
    }
}

} // namespace

extern "C" LUMO_API int cycle_check(const array_tree_node *image, int node, int depth)
{
    if (!image)
        return 0;
    if (depth > LUMO_TREE_MAX_DEPTH)
        return 1;
    workspace ws;
    if (!ws.allocate())
        return too_deep_plain(image, node, depth) ? 1 : 0;
    return too_deep(image, static_cast<std::uint16_t>(node), depth, ws) ? 1 : 0;
}
