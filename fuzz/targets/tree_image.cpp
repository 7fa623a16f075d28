// SPDX-License-Identifier: MIT
// Tree images: the cycle check and both walks on sized images.
//
// Input: the whole 1000-byte nodes at its start form the image (the nodes
// are copied into a heap block of exactly that size, so a read past the last
// node is caught by AddressSanitizer). The bytes after the last whole node
// choose where to start: bytes 0-1 the node number (taken modulo the node
// count); the depth is 0 without byte 2, the signed byte 2 when the tail is
// shorter than 6 bytes, else the signed big-endian number in bytes 2-5.
//
// The walks and the dump trust child numbers and depth (the process ends past
// depth 30), so they run only on images that keep that contract: those that
// the target's own reading finds fit (fit_for_walks below), from the start at
// its depth, and those that lumo_tree_image_check accepts, from the start at
// depth 0; the target also checks that the check accepts nothing unfit.
// Under libFuzzer a mutator that knows the node layout edits counts, child
// numbers and link bits directly, since byte-level mutations of a 1000-byte
// node seldom give an image whose child numbers all lie inside it.
#include "fuzz_support.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

using lumo::fuzz::input;

namespace {

constexpr std::size_t node_size = sizeof(array_tree_node);
constexpr unsigned max_walk_visits = 20000; // keeps shared owned subtrees cheap

struct image {
    std::size_t count;
    std::unique_ptr<array_tree_node[]> nodes;

    const unsigned char *bytes(std::size_t node) const
    {
        return reinterpret_cast<const unsigned char *>(&nodes[node]);
    }
    bool same_as(const std::vector<unsigned char> &other) const
    {
        return std::memcmp(nodes.get(), other.data(), count * node_size) == 0;
    }
};

// Child entries of a node as the library reads them: the count is never
// taken beyond the record's 192 entries.
unsigned entries(const array_tree_node &n)
{
    return std::min<unsigned>(lumo_get_be16(n.num_children), LUMO_TREE_MAX_CHILDREN);
}
unsigned child_at(const array_tree_node &n, unsigned i) { return lumo_get_be16(n.children[i]); }
// Stored bit order: entry i is a link when byte i / 8 has 1 << (i % 8) set.
bool link_at(const array_tree_node &n, unsigned i) { return n.childlist_mask[i / 8] & (1u << (i % 8)); }

// Every child entry reachable from `start`, links included, names a node of
// the image: the condition for reading the image at all.
bool children_in_image(const image &img, unsigned start)
{
    std::vector<bool> seen(img.count);
    std::vector<unsigned> todo{start};
    seen[start] = true;
    while (!todo.empty()) {
        const array_tree_node &n = img.nodes[todo.back()];
        todo.pop_back();
        for (unsigned i = 0; i < entries(n); ++i) {
            const unsigned c = child_at(n, i);
            if (c >= img.count)
                return false;
            if (!seen[c]) {
                seen[c] = true;
                todo.push_back(c);
            }
        }
    }
    return true;
}

// cycle_check's answer, found another way: a node is visited at depth
// depth + k exactly when some path of k entries leads to it, so the answer is
// 1 when the set of nodes k entries away is not empty for some k with
// depth + k > 30. A path as long as the node count repeats a node, so it lies
// on a cycle and paths of every length exist.
int expected_cycle_check(const image &img, unsigned start, int depth)
{
    if (depth > LUMO_TREE_MAX_DEPTH)
        return 1;
    const long long steps_to_fail = LUMO_TREE_MAX_DEPTH + 1 - static_cast<long long>(depth);
    std::vector<bool> layer(img.count), next(img.count);
    layer[start] = true;
    for (long long k = 1;; ++k) {
        std::fill(next.begin(), next.end(), false);
        bool any = false;
        for (std::size_t v = 0; v < img.count; ++v) {
            if (!layer[v])
                continue;
            const array_tree_node &n = img.nodes[v];
            for (unsigned i = 0; i < entries(n); ++i)
                any = next[child_at(n, i)] = true;
        }
        if (!any)
            return 0;
        if (k >= steps_to_fail || k >= static_cast<long long>(img.count))
            return 1;
        std::swap(layer, next);
    }
}

// The owned part below `start` (links left out) for the walks: its height,
// how many node visits a walk makes (a node owned twice is walked twice),
// and whether it holds a cycle.
struct owned_shape {
    const image &img;
    std::vector<unsigned char> state; // 0 new, 1 on the current path, 2 done
    std::vector<int> height;
    std::vector<unsigned> visits;
    bool cycle = false;

    explicit owned_shape(const image &i) : img(i), state(i.count), height(i.count), visits(i.count) {}

    void explore(unsigned v)
    {
        state[v] = 1;
        const array_tree_node &n = img.nodes[v];
        unsigned long long total = 1;
        int h = 0;
        for (unsigned i = 0; i < entries(n) && !cycle; ++i) {
            if (link_at(n, i))
                continue;
            const unsigned c = child_at(n, i);
            if (state[c] == 1) {
                cycle = true;
                return;
            }
            if (state[c] == 0)
                explore(c);
            h = std::max(h, height[c] + 1);
            total += visits[c];
        }
        height[v] = h;
        visits[v] = static_cast<unsigned>(std::min<unsigned long long>(total, max_walk_visits + 1));
        state[v] = 2;
    }
};

// Whether the walks keep their contract (no process exit, no read outside
// the image) from `start` at `depth`: every owned path must end by depth 30.
// Child numbers were checked before. A walk visits a node once for every
// owned path to it, so images whose walks would take too long are left out.
enum class walk_fit { fits, too_deep, too_costly };

walk_fit fit_for_walks(const image &img, unsigned start, int depth, std::vector<bool> &owned)
{
    owned_shape shape(img);
    shape.explore(start);
    if (shape.cycle || static_cast<long long>(depth) + shape.height[start] > LUMO_TREE_MAX_DEPTH)
        return walk_fit::too_deep;
    if (shape.visits[start] > max_walk_visits)
        return walk_fit::too_costly;
    for (std::size_t v = 0; v < img.count; ++v)
        owned[v] = shape.state[v] == 2;
    return walk_fit::fits;
}

// Whether every node reached from `start` through owned children is reached
// once only: the owned part is a tree, as owned children belong to one owner,
// and a walk's cost is the size of the image. A node owned twice on every
// level makes 2^30 visits out of 31 nodes.
bool owned_once(const image &img, unsigned start)
{
    std::vector<bool> seen(img.count);
    std::vector<unsigned> todo{start};
    seen[start] = true;
    while (!todo.empty()) {
        const array_tree_node &n = img.nodes[todo.back()];
        todo.pop_back();
        for (unsigned i = 0; i < entries(n); ++i) {
            if (link_at(n, i))
                continue;
            const unsigned c = child_at(n, i);
            if (seen[c])
                return false;
            seen[c] = true;
            todo.push_back(c);
        }
    }
    return true;
}

// The load walk's fix-up written out on the stored bytes: bit 0 of the
// big-endian 64-bit mask (low bit of its last byte) brings bits 18 and 19
// (0x0C in its sixth byte).
void fix_up(unsigned char *mask)
{
    if (mask[7] & 0x01)
        mask[5] |= 0x0C;
}

std::vector<unsigned char> expected_load_walk(const image &img, const std::vector<bool> &owned)
{
    std::vector<unsigned char> out(img.bytes(0), img.bytes(0) + img.count * node_size);
    for (std::size_t v = 0; v < img.count; ++v) {
        if (!owned[v])
            continue;
        unsigned char *node = out.data() + v * node_size;
        const auto &n = img.nodes[v];
        fix_up(node + offsetof(array_tree_node, intf_mask));
        const unsigned params = std::min<unsigned>(lumo_get_be16(n.num_params), LUMO_TREE_MAX_PARAMS);
        for (unsigned i = 0; i < params; ++i)
            fix_up(node + offsetof(array_tree_node, params) + i * sizeof(array_tree_param) +
                   offsetof(array_tree_param, intf_mask));
    }
    return out;
}

// The store walk changes nothing, the load walk exactly the fix-up of the
// owned nodes, and loading twice gives the same image. The image is back as
// it was afterwards.
void check_walks(image &img, unsigned start, int depth, const std::vector<bool> &owned,
                 const std::vector<unsigned char> &original)
{
    hton_array_tree(img.nodes.get(), static_cast<int>(start), depth);
    LUMO_FUZZ_CHECK(img.same_as(original));

    const std::vector<unsigned char> loaded = expected_load_walk(img, owned);
    ntoh_array_tree(img.nodes.get(), static_cast<int>(start), depth);
    LUMO_FUZZ_CHECK(img.same_as(loaded));
    ntoh_array_tree(img.nodes.get(), static_cast<int>(start), depth);
    LUMO_FUZZ_CHECK(img.same_as(loaded));

    std::memcpy(img.nodes.get(), original.data(), original.size());
}

} // namespace

// Standard output takes the dump, which nothing compares.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::discarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::size_t count = std::min<std::size_t>(size / node_size, LUMO_TREE_MAX_NODES);
    if (count == 0)
        return 0;
    image img{count, std::unique_ptr<array_tree_node[]>(new array_tree_node[count])};
    std::memcpy(img.nodes.get(), data, count * node_size);

    input tail(data + count * node_size, size - count * node_size);
    const std::size_t tail_size = tail.rest().size();
    const unsigned start = tail.be16() % count;
    const int depth = tail_size >= 6 ? static_cast<std::int32_t>(tail.be32())
                                     : static_cast<std::int8_t>(tail.u8());

    // A null image is no failure, whatever the node and depth.
    LUMO_FUZZ_CHECK(cycle_check(nullptr, static_cast<int>(start), depth) == 0);
    ntoh_array_tree(nullptr, static_cast<int>(start), depth);
    hton_array_tree(nullptr, static_cast<int>(start), depth);
    display_array_tree(nullptr, static_cast<int>(start), depth);

    const std::vector<unsigned char> original(img.bytes(0), img.bytes(0) + count * node_size);
    // The library's check for untrusted images, from `start` at depth 0: it
    // must never accept what the walks, the dump or the cycle check cannot
    // handle, and it only reads.
    lumo_image_fault fault;
    const bool accepted = lumo_tree_image_check(img.nodes.get(), count * node_size, static_cast<int>(start), &fault) == 0;
    LUMO_FUZZ_CHECK(img.same_as(original));

    const bool readable = children_in_image(img, start);
    LUMO_FUZZ_CHECK(readable || !accepted);
    if (!readable)
        return 0;

    LUMO_FUZZ_CHECK(cycle_check(img.nodes.get(), static_cast<int>(start), depth) ==
                    expected_cycle_check(img, start, depth));
    LUMO_FUZZ_CHECK(img.same_as(original));

    std::vector<bool> owned(count);
    if (fit_for_walks(img, start, depth, owned) == walk_fit::fits)
        check_walks(img, start, depth, owned, original);

    if (accepted) {
        LUMO_FUZZ_CHECK(owned_once(img, start));
        const walk_fit fit = fit_for_walks(img, start, 0, owned);
        LUMO_FUZZ_CHECK(fit != walk_fit::too_deep);
        if (fit == walk_fit::fits) {
            check_walks(img, start, 0, owned, original);
            display_array_tree(img.nodes.get(), static_cast<int>(start), 0);
            LUMO_FUZZ_CHECK(img.same_as(original));
        }
    }
    return 0;
}

#ifdef LUMO_LIBFUZZER
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t max_size,
                                               unsigned int seed)
{
    std::minstd_rand rng(seed);
    const auto pick = [&rng](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
    const std::size_t count = size / node_size;
    if (count == 0 || pick(5) == 0)
        return LLVMFuzzerMutate(data, size, max_size);

    unsigned char *node = data + pick(count) * node_size;
    const auto field = [node](std::size_t offset) { return node + offset; };
    const unsigned used = std::min<unsigned>(lumo_get_be16(field(offsetof(array_tree_node, num_children))),
                                             LUMO_TREE_MAX_CHILDREN);
    switch (pick(8)) {
    case 0: // a small child count, now and then a large one
        lumo_set_be16(field(offsetof(array_tree_node, num_children)),
                      static_cast<std::uint16_t>(pick(8) ? pick(6) : pick(260)));
        break;
    case 1: // a child entry naming a node of the image
    case 2: {
        const std::size_t i = pick(std::max(used, 1u));
        lumo_set_be16(field(offsetof(array_tree_node, children) + 2 * i), static_cast<std::uint16_t>(pick(count)));
        if (i >= used)
            lumo_set_be16(field(offsetof(array_tree_node, num_children)), static_cast<std::uint16_t>(i + 1));
        break;
    }
    case 3: { // owned child or link
        const std::size_t i = pick(std::max(used, 1u));
        *field(offsetof(array_tree_node, childlist_mask) + i / 8) ^= static_cast<unsigned char>(1u << (i % 8));
        break;
    }
    case 4: { // parameter count, type codes and interface masks
        static constexpr std::uint32_t type_choices[] = {
            TYPE_NONE, TYPE_STRING, TYPE_LINE, TYPE_URI, TYPE_DNS_NAME, TYPE_USERATHOST, TYPE_LEN_VAL,
            TYPE_IP, TYPE_IPV4, TYPE_IPV6, TYPE_IPV4_OR_V6, TYPE_INET_NAME, TYPE_INT, TYPE_INT_RANGE,
            TYPE_HEX, TYPE_INT_MULTI_RANGE, TYPE_HEX_RANGE, TYPE_HEX_MULTI_RANGE, TYPE_INTERFACE,
            TYPE_INTERFACE_RANGE, TYPE_MAC, TYPE_WWN, TYPE_LUN, TYPE_VSAN, TYPE_VSAN_RANGE,
            TYPE_VSAN_MULTI_RANGE, TYPE_GUID, TYPE_FC_ID, TYPE_COMMUNITY};
        unsigned char *param = field(offsetof(array_tree_node, params) + pick(2) * sizeof(array_tree_param));
        lumo_set_be16(field(offsetof(array_tree_node, num_params)), static_cast<std::uint16_t>(pick(4)));
        if (pick(2))
            lumo_set_be32(param + offsetof(array_tree_param, type), type_choices[pick(std::size(type_choices))]);
        *field(offsetof(array_tree_node, intf_mask) + 7) ^= 0x01;
        *(param + offsetof(array_tree_param, intf_mask) + 7) ^= 0x01;
        break;
    }
    case 5: { // one node more or less, the start parameters kept after them
        const std::size_t tail = size - count * node_size;
        if (pick(2) && size + node_size <= max_size) {
            std::memmove(data + (count + 1) * node_size, data + count * node_size, tail);
            std::memcpy(data + count * node_size, data + pick(count) * node_size, node_size);
            return size + node_size;
        }
        if (count > 1) {
            std::memmove(data + (count - 1) * node_size, data + count * node_size, tail);
            return size - node_size;
        }
        return LLVMFuzzerMutate(data, size, max_size);
    }
    default: { // where to start: node and depth
        const std::size_t body = count * node_size;
        if (size < body + 3) {
            if (body + 3 > max_size)
                return LLVMFuzzerMutate(data, size, max_size);
            size = body + 3;
        }
        lumo_set_be16(data + body, static_cast<std::uint16_t>(pick(count)));
        if (size - body < 6)
            data[body + 2] = static_cast<std::uint8_t>(static_cast<int>(pick(72)) - 40);
        else
            LLVMFuzzerMutate(data + body + 2, 4, 4);
        break;
    }
    }
    return size;
}
#endif
