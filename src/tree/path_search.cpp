// The depth-bounded path search behind the cycle check.
#include "path_search.hpp"

#include <algorithm>
#include <new>

namespace lumo::tree {

namespace {

// depth + length passes the limit; 64-bit since a start may be any int depth.
bool past_limit(int depth, std::int64_t length)
{
    return depth + length > LUMO_TREE_MAX_DEPTH;
}

} // namespace

bool path_search::allocate(int depth)
{
    // The path never holds a node visited past the limit, so a search from
    // depth 0 or deeper needs at most 31 frames; from a negative depth the
    // path is bounded by the node count instead.
    const std::size_t frames =
        depth >= 0 ? static_cast<std::size_t>(LUMO_TREE_MAX_DEPTH - std::min(depth, LUMO_TREE_MAX_DEPTH) + 1)
                   : std::size_t{LUMO_TREE_MAX_NODES};
    marks_.reset(new (std::nothrow) mark[LUMO_TREE_MAX_NODES]);
    longest_.reset(new (std::nothrow) std::uint16_t[LUMO_TREE_MAX_NODES]);
    path_.reset(new (std::nothrow) frame[frames]);
    return marks_ && longest_ && path_;
}

path_result path_search::run(const array_tree_node *image, std::uint16_t start, int depth, bool follow_links)
{
    std::fill_n(marks_.get(), LUMO_TREE_MAX_NODES, mark::unvisited);
    std::size_t top = 0;
    path_[0] = {start, 0, 0};
    marks_[start] = mark::on_path;
    for (;;) {
        frame &f = path_[top];
        const array_tree_node &n = image[f.node];
        if (f.next_child < num_children(n)) {
            const unsigned index = f.next_child++;
            if (!follow_links && is_link(link_mask(n), index))
                continue;
            const std::uint16_t c = child(n, index);
            if (marks_[c] == mark::on_path)
                return {path_fault::cycle, f.node, index};
            if (marks_[c] == mark::done) {
                f.longest = std::max<std::int32_t>(f.longest, longest_[c] + 1);
                if (past_limit(depth, static_cast<std::int64_t>(top) + f.longest))
                    return {path_fault::too_deep, f.node, index};
                continue;
            }
            if (past_limit(depth, static_cast<std::int64_t>(top) + 1))
                return {path_fault::too_deep, f.node, index};
            marks_[c] = mark::on_path;
            path_[++top] = {c, 0, 0};
            continue;
        }
        marks_[f.node] = mark::done;
        longest_[f.node] = static_cast<std::uint16_t>(f.longest);
        if (top == 0)
            return {};
        frame &parent = path_[--top];
        parent.longest = std::max(parent.longest, f.longest + 1);
    }
}

} // namespace lumo::tree
