// SPDX-License-Identifier: MIT
// lumosh's matching engine: the whole input is one command line (any bytes),
// matched, filled into a pinfo record and dumped, and given to help and
// completion, against a fixed tree with a parameter of every type code. The
// results must be consistent: an error token inside the line, a complete
// line with one argument per parameter step, every text field terminated.
#include "fuzz_support.hpp"

#include "engine/engine.hpp"
#include "tree_description.hpp"

#include <lumoboot.h>

#include <cstring>

namespace {

// Indentation gives the nesting, and "->" links to a node by name: pipe has its name by default as
// a top-level node, while loop gets one from name=. Both show branches share the pipe subtree. The
// link back to loop makes the tree cyclic, so the number of nodes does not bound the length of a
// matching path.
constexpr std::string_view fixture_tree = R"(
show  help="Show" func=show terminal
  version  terminal
  vsan  terminal
    <v>  param=VSAN_MULTI_RANGE:1..4094 terminal
      -> pipe
  interface  intf_mask=0x1
    <if>  param=INTERFACE_RANGE:mask=0x1 terminal
      -> pipe
set  help="Set" submode prompt="set"
  int
    <n>  param=INT:-100..100 terminal
    <r>  param=INT_RANGE:1..10 terminal
  multi
    <m>  param=INT_MULTI_RANGE:0..2147483647 terminal
  hex
    <h>  param=HEX:0..0xffffffff terminal
    <hr>  param=HEX_RANGE:0..0xff terminal
    <hm>  param=HEX_MULTI_RANGE:0..0xffff terminal
  vsan
    <v>  param=VSAN terminal
    <vr>  param=VSAN_RANGE terminal
  addr
    <ip>  param=IP terminal
    <v4>  param=IPV4 terminal
    <v6>  param=IPV6 terminal
    <any>  param=IPV4_OR_V6 terminal
    <name>  param=INET_NAME terminal
  port
    <one>  param=INTERFACE terminal
  id
    <mac>  param=MAC terminal
    <wwn>  param=WWN terminal
    <lun>  param=LUN terminal
    <fcid>  param=FC_ID terminal
    <guid>  param=GUID terminal
  text
    <s>  param=STRING:16 terminal
      <line>  param=LINE terminal
    <dns>  param=DNS_NAME terminal
    <uah>  param=USERATHOST terminal
    <lv>  param=LEN_VAL terminal
  uri
    <u>  param=URI:1 terminal
      <u2>  param=URI:1 terminal
  comm
    <c>  param=COMMUNITY terminal
  loop  name=loop
    <x>  param=INT:1..9 terminal
      -> loop
pipe
  |  name=bar
    include
      <pattern>  param=LINE terminal
)";

struct fixture {
    std::vector<array_tree_node> nodes;
    lumosh::tree_view view;
    fixture()
    {
        lumotool::build_result r = lumotool::build_tree(fixture_tree);
        LUMO_FUZZ_CHECK(r.ok());
        nodes = std::move(r.nodes);
        // Checked in the form build_tree returns, so this has to come before the conversion below
        // rewrites the nodes in place.
        LUMO_FUZZ_CHECK(lumo_tree_image_check(nodes.data(), nodes.size() * sizeof nodes[0], 0, nullptr) == 0);
        ntoh_array_tree(nodes.data(), 0, 0);
        // Made last, once the member vector holds the converted nodes.
        view = lumosh::tree_view(nodes, 0);
    }
};

// Taking the array by reference keeps its size N, so the search covers the whole field and stops
// at its end even when no zero byte is there.
template <std::size_t N>
bool terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

} // namespace

// Standard output takes the pinfo dump, which nothing compares.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::discarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Built on the first input and then shared by later ones; being const, it gives each input the
    // same tree.
    static const fixture f;
    const std::string_view line(reinterpret_cast<const char *>(data), size);

    const lumosh::tokenized_line t = lumosh::tokenize(line);
    // A token's text may be shorter than the span it covers in the line, but not longer.
    for (const lumosh::token &tok : t.tokens)
        LUMO_FUZZ_CHECK(tok.offset + tok.length <= line.size() && tok.text.size() <= tok.length);
    // A failed tokenization must point at a quote within the line, so an empty line may not fail.
    // Matching still runs on the tokens it returned.
    if (!t.ok)
        LUMO_FUZZ_CHECK(t.error_offset < line.size() && line[t.error_offset] == '"');

    lumosh::matched_line m;
    lumosh::match(f.view, f.view.root(), line, t.tokens, m);
    switch (m.status()) {
    case lumosh::match_status::empty:
        LUMO_FUZZ_CHECK(t.tokens.empty());
        break;
    case lumosh::match_status::invalid:
    case lumosh::match_status::ambiguous:
        LUMO_FUZZ_CHECK(m.error_token() < t.tokens.size());
        break;
    // Nothing in the line is wrong, so the error lies one past the last token: 2 for "set vsan",
    // which still needs a value.
    case lumosh::match_status::incomplete:
        LUMO_FUZZ_CHECK(m.error_token() == t.tokens.size());
        break;
    case lumosh::match_status::complete:
        // The path is tested first, so last_node() is not called on an empty one.
        LUMO_FUZZ_CHECK(!m.path().empty() && f.view.is_terminal(m.last_node()));
        break;
    }

    const int filled = m.fill_pinfo(f.view, {"user", "session", "vty", 1});
    LUMO_FUZZ_CHECK((filled == 0) == (m.status() == lumosh::match_status::complete));
    const pinfo &p = m.info();
    // Checked whether or not the fill succeeded: a refused line must leave terminated fields too.
    LUMO_FUZZ_CHECK(terminated(p.ascii_cmd) && terminated(p.username) && terminated(p.vty_id) &&
                    terminated(p.session_id));
    // Steps with a negative param carry no argument. "show vsan 5" has one parameter step, so
    // num_args must be 1.
    std::size_t params = 0;
    for (const lumosh::match_step &s : m.path())
        params += s.param >= 0 ? 1 : 0;
    if (filled == 0) {
        LUMO_FUZZ_CHECK(p.num_args == params);
        print_pinfo(&p);
    }

    // Help and completion take the raw line, not the tokens made above.
    const lumosh::help_result h = lumosh::help(f.view, f.view.root(), line);
    if (h.status == lumosh::match_status::invalid || h.status == lumosh::match_status::ambiguous)
        LUMO_FUZZ_CHECK(h.entries.empty());
    const lumosh::completion_result c = lumosh::complete(f.view, f.view.root(), line);
    // Fails both ways: on a change that is not flagged, and on a flag with the line left as it
    // was.
    LUMO_FUZZ_CHECK(c.changed == (c.line != line));
    return 0;
}
