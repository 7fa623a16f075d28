// SPDX-License-Identifier: MIT
// lumotool's tree descriptions: the whole input is a description text
// (zero bytes included, as a file may hold them). A description the parser
// accepts must give an image that lumo_tree_image_check accepts from the root,
// since `lumotool tree build` writes nothing else; the cycle check and the
// dump then run on it. A refused description names its line and gives no
// nodes.
//
// Under libFuzzer a mutator that knows the line structure copies a line as a
// child or a sibling of itself, adds a link to a node's token or an attribute,
// since byte-level mutations seldom keep indentation and names consistent.
#include "fuzz_support.hpp"

#include "tree_description.hpp"

#include <lumoboot.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Standard output takes the dump, which nothing compares.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::discarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const lumotool::build_result r = lumotool::build_tree(text);
    if (!r.ok()) {
        LUMO_FUZZ_CHECK(r.nodes.empty());
        LUMO_FUZZ_CHECK(r.error.starts_with("line ") || r.error == "out of memory");
        return 0;
    }
    LUMO_FUZZ_CHECK(!r.nodes.empty() && r.nodes.size() <= LUMO_TREE_MAX_NODES);
    LUMO_FUZZ_CHECK(std::string_view(r.nodes[0].NodeName) == "root");

    lumo_image_fault fault;
    const int checked = lumo_tree_image_check(r.nodes.data(), r.nodes.size() * sizeof(array_tree_node), 0, &fault);
    if (checked != 0)
        std::fprintf(stderr, "image check: node %d %s: %s\n", static_cast<int>(fault.node), fault.field, fault.message);
    LUMO_FUZZ_CHECK(checked == 0);

    const int cyclic = cycle_check(r.nodes.data(), 0, 0);
    LUMO_FUZZ_CHECK(cyclic == 0 || cyclic == 1);
    display_array_tree(r.nodes.data(), 0, 0);
    return 0;
}

#ifdef LUMO_LIBFUZZER
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t max_size);

namespace {

struct line_span {
    std::size_t begin, end; // end: the newline, or the end of the text
};

std::vector<line_span> lines_of(std::string_view text)
{
    std::vector<line_span> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        lines.push_back({at, end});
        at = end + 1;
    }
    return lines;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t max_size,
                                               unsigned int seed)
{
    std::minstd_rand rng(seed);
    const auto pick = [&rng](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<line_span> lines = lines_of(text);
    if (lines.empty() || pick(3) == 0)
        return LLVMFuzzerMutate(data, size, max_size);

    const line_span &l = lines[pick(lines.size())];
    const std::string line = text.substr(l.begin, l.end - l.begin);
    const std::size_t indent = line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                                 : line.find_first_not_of(' ');
    const std::string body = line.substr(indent);
    const std::string token = body.substr(0, body.find(' '));
    static const char *const words[] = {"terminal", "submode", "param=INT:1..10", "param=STRING:8",
                                         "param_help=x", "help=\"a b\"", "name=n", "perm=0-3",
                                         "intf_mask=0x1", "token_id=-1", "prompt=p"};
    std::string added;
    switch (pick(4)) {
    case 0: // a child: the line again, indented deeper
        added = std::string(indent + 1 + pick(3), ' ') + body;
        break;
    case 1: // a sibling
        added = line;
        break;
    case 2: // a link to the line's token (its default name at the top level)
        added = std::string(indent + pick(2) * 2, ' ') + "-> " + token;
        break;
    default: // one more attribute on the line
        added = line + " " + words[pick(sizeof words / sizeof words[0])];
        break;
    }
    // Inserted after the chosen line, or in its place for a new attribute.
    std::string out = text.substr(0, l.end);
    if (added.starts_with(line) && added.size() > line.size() && added[line.size()] == ' ')
        out = text.substr(0, l.begin) + added;
    else
        out += "\n" + added;
    out += text.substr(l.end);
    if (out.size() > max_size)
        return LLVMFuzzerMutate(data, size, max_size);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
#endif
