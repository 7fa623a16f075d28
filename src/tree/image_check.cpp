// SPDX-License-Identifier: MIT
// Validation of an untrusted image: everything the walks trust, checked once.
#include "lumoboot/tree_check.h"
#include "path_search.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

using namespace lumo::tree;

namespace {

// Checks a whole image once and reports the first fault found, as a message with the node and
// field concerned. The work goes from size and root, to every node on its own, to the owned paths
// below the root, to single ownership. That order matters, since each stage reads the image
// relying on what the earlier ones proved: counts before entries, entries before walks, no cycle
// before the ownership search. Every refusal goes through fault_report, which fills the caller's
// record if there is one and yields the -1 to return.
class fault_report {
public:
    explicit fault_report(lumo_image_fault *out) : out_(out) {}

    // The implicit object counts as argument 1, so the format is argument 4 and its values start
    // at 5.
    __attribute__((format(printf, 4, 5))) int
    set(std::int32_t node, const char *field, const char *format, ...)
    {
        if (!out_)
            return -1;
        out_->node = node;
        // Both texts are copied, and cut to fit, so a caller may pass a field name built in a
        // local buffer.
        std::snprintf(out_->field, sizeof out_->field, "%s", field);
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(out_->message, sizeof out_->message, format, ap);
        va_end(ap);
        return -1;
    }

private:
    lumo_image_fault *out_;
};

template <std::size_t N>
bool terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

struct text_field {
    const char *name;
    const char *bytes;
    std::size_t size;
};

int check_texts(const array_tree_node &n, std::int32_t index, fault_report &report)
{
    // The sizes must be taken here, from the arrays themselves; sizeof on the bytes pointer would
    // give the size of a pointer.
    const text_field fields[] = {
        {"NodeName", n.NodeName, sizeof n.NodeName},
        {"Token", n.Token, sizeof n.Token},
        {"Help", n.Help, sizeof n.Help},
        {"SubMode_Help", n.SubMode_Help, sizeof n.SubMode_Help},
        {"SubMode_Prompt", n.SubMode_Prompt, sizeof n.SubMode_Prompt},
        {"Func_ID", n.Func_ID, sizeof n.Func_ID},
        {"module_id", n.module_id, sizeof n.module_id},
        {"subtree_config_generator", n.subtree_config_generator, sizeof n.subtree_config_generator},
    };
    for (const auto &f : fields)
        if (!std::memchr(f.bytes, '\0', f.size))
            return report.set(index, f.name, "node %d: %s is not terminated within its %zu bytes",
                              static_cast<int>(index), f.name, f.size);
    // Relies on check_node having bounded num_params first; an oversized count would run this loop
    // past the end of params.
    for (unsigned p = 0; p < num_params(n); ++p)
        if (!terminated(n.params[p].help)) {
            char field[32];
            std::snprintf(field, sizeof field, "params[%u].help", p);
            return report.set(index, field, "node %d: %s is not terminated within its %zu bytes",
                              static_cast<int>(index), field, sizeof n.params[p].help);
        }
    return 0;
}

int check_node(const array_tree_node &n, std::int32_t index, std::size_t nodes, fault_report &report)
{
    const unsigned params = lumo_get_be16(n.num_params);
    if (params > LUMO_TREE_MAX_PARAMS)
        return report.set(index, "num_params", "node %d: num_params is %u, over the capacity of %d",
                          static_cast<int>(index), params, LUMO_TREE_MAX_PARAMS);
    const unsigned children = lumo_get_be16(n.num_children);
    if (children > LUMO_TREE_MAX_CHILDREN)
        return report.set(index, "num_children", "node %d: num_children is %u, over the capacity of %d",
                          static_cast<int>(index), children, LUMO_TREE_MAX_CHILDREN);
    // Links are tested as well as owned children, because the dump reads the name of a link's
    // target. In an image of 3 nodes an entry of 2 passes and an entry of 3 is refused.
    for (unsigned i = 0; i < children; ++i) {
        const unsigned c = child(n, i);
        if (c >= nodes) {
            char field[32];
            std::snprintf(field, sizeof field, "children[%u]", i);
            return report.set(index, field, "node %d: %s is %u, outside the image of %zu nodes",
                              static_cast<int>(index), field, c, nodes);
        }
    }
    return check_texts(n, index, report);
}

// The first owned child entry, in the walks' order, that names a node
// already reached through owned children from `root`. Owned children belong
// to one owner; a node owned twice is walked and dumped once for every owned
// path to it, and one owned twice on each level makes 2^30 visits out of 31
// nodes. Needs an image already found free of owned cycles and over-long
// owned paths, so the path never holds more than LUMO_TREE_MAX_DEPTH + 1
// nodes.
struct second_owner {
    // Tells the two successful endings apart: while it is false, node and child_index mean
    // nothing.
    bool found = false;
    std::uint16_t node = 0;
    unsigned child_index = 0;
};

bool find_second_owner(const array_tree_node *image, std::size_t nodes, std::uint16_t root, second_owner &out)
{
    // The trailing parentheses clear the flags. A false return means only that this allocation
    // failed; the search's answer is in out.found.
    std::unique_ptr<bool[]> reached(new (std::nothrow) bool[nodes]());
    if (!reached)
        return false;
    child_cursor<true> path[LUMO_TREE_MAX_DEPTH + 1];
    path[0] = {image, root};
    std::size_t top = 0;
    reached[root] = true;
    for (;;) {
        child_cursor<true> &f = path[top];
        if (f.next == f.count) {
            if (top == 0)
                return true;
            --top;
            continue;
        }
        // Advanced before descending, so that the walk resumes at the next entry once the child's
        // level is popped.
        const unsigned i = f.next++;
        if (f.skips(i))
            continue;
        const std::uint16_t c = child(*f.n, i);
        // Marks stay set after a node leaves the path, which is what exposes sharing. If 0 owns 1
        // and 2, and both own 3 as their first child, 3 is marked below 1, and then entry 0 of
        // node 2 is reported.
        if (reached[c]) {
            out = {true, f.node, i};
            return true;
        }
        reached[c] = true;
        path[++top] = {image, c};
    }
}

} // namespace

extern "C" LUMO_API int lumo_tree_image_check(const void *image, size_t size, int root, lumo_image_fault *fault) noexcept
{
    fault_report report(fault);
    if (!image)
        return report.set(-1, "", "no image");
    if (size == 0)
        return report.set(-1, "", "the image is empty");
    if (size % LUMO_TREE_NODE_SIZE != 0)
        return report.set(-1, "", "image size %zu is not a whole number of %d-byte nodes", size,
                          LUMO_TREE_NODE_SIZE);
    const std::size_t nodes = size / LUMO_TREE_NODE_SIZE;
    if (nodes > LUMO_TREE_MAX_NODES)
        return report.set(-1, "", "the image holds %zu nodes, over the limit of %d", nodes, LUMO_TREE_MAX_NODES);
    // Must come before the casts of root to 16 bits below, which could turn an outside number into
    // a valid one.
    if (root < 0 || static_cast<std::size_t>(root) >= nodes)
        return report.set(-1, "", "root node %d is outside the image of %zu nodes", root, nodes);

    const auto *first = static_cast<const array_tree_node *>(image);
    // Covers nodes the root never reaches too. It has to finish before search_paths, which indexes
    // the image by child numbers without testing them.
    for (std::size_t i = 0; i < nodes; ++i)
        if (check_node(first[i], static_cast<std::int32_t>(i), nodes, report) != 0)
            return -1;

    // Asking for an exact answer makes a failed plain walk go on to the remembering search, which
    // tells a cycle from excess depth and names the entry at fault. Otherwise the result would
    // just name the root and entry 0.
    const path_result r =
        search_paths(first, static_cast<std::uint16_t>(root), 0, path_follow::owned_only, true);
    // Handled before node and child_index are used, since on this fault they need not name an
    // entry that is wrong.
    if (r.fault == path_fault::no_memory)
        return report.set(-1, "", "out of memory while checking the image");
    char field[32];
    if (r.fault == path_fault::none) {
        second_owner owner;
        if (!find_second_owner(first, nodes, static_cast<std::uint16_t>(root), owner))
            return report.set(-1, "", "out of memory while checking the image");
        if (!owner.found)
            return 0;
        std::snprintf(field, sizeof field, "children[%u]", owner.child_index);
        const unsigned target = child(first[owner.node], owner.child_index);
        return report.set(owner.node, field, "node %u: %s (node %u) is owned a second time",
                          static_cast<unsigned>(owner.node), field, target);
    }
    std::snprintf(field, sizeof field, "children[%u]", r.child_index);
    const unsigned target = child(first[r.node], r.child_index);
    if (r.fault == path_fault::cycle)
        return report.set(r.node, field, "node %u: %s (node %u) closes a cycle through owned children",
                          static_cast<unsigned>(r.node), field, target);
    // Only too_deep is left here. The search started at depth 0, so the limit counts levels below
    // the root whatever its node number.
    return report.set(r.node, field, "node %u: %s (node %u) leads deeper than %d levels below the root",
                      static_cast<unsigned>(r.node), field, target, LUMO_TREE_MAX_DEPTH);
}
