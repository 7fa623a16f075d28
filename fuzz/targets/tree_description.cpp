// lumotool's tree descriptions: the whole input is a description text
// (zero bytes included, as a file may hold them). A description the parser
// accepts must give an image that lumo_tree_image_check accepts from the root,
// since `lumotool tree build` writes nothing else; the cycle check and the
// dump then run on it. A refused description names its line and gives no
// nodes.
#include "fuzz_support.hpp"

#include "tree_description.hpp"

#include <lumoboot.h>

#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lumo::fuzz::discard_stdout(); // the dump
    return 0;
}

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
