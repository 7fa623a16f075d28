// SPDX-License-Identifier: MIT
// The indented text description of a tree image and its build into nodes.
#include "tree_description.hpp"

#include "common/numbers.hpp"
#include "common/type_names.hpp"

#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

namespace lumotool {

using lumo::tools::parse_number;
using lumo::tools::parse_unsigned_number;
using lumo::tools::type_code;

// Printed by `tree build --help`. The limits in it (30 levels, 63 characters, 2 parameters,
// permission bits to 127) repeat what the builder enforces below, so both have to change together.
const char description_help[] =
    "Tree description: one node a line, nested by indentation (spaces only).\n"
    "A line is the node's token followed by attributes; '#' starts a comment.\n"
    "Top-level lines are children of the implicit root, node 0, named \"root\";\n"
    "lines nest at most 30 levels below it, as deep as the shell walks a tree.\n"
    "\n"
    "  name=NAME             node name, used by links (default: tokens joined by '_';\n"
    "                        past 63 characters, their head and '~' with the node's\n"
    "                        number; links may use the whole joined name too)\n"
    "  help=TEXT             help text of the token\n"
    "  func=ID  module=ID    serving function and module\n"
    "  submode_help=TEXT  prompt=TEXT  generator=NAME\n"
    "  token_id=N  command_id=N  priority=N  internal_func=N  cmi=N  optional=N\n"
    "  intf_mask=N           node interface mask\n"
    "  perm=LIST             permission bits, such as 0,3,8-11 (0 to 127)\n"
    "  submode  terminal     action flags\n"
    "  param=TYPE[:LOW..HIGH][:subtype=N][:mask=N]\n"
    "                        a parameter (at most 2): TYPE is a type name such as\n"
    "                        INT, HEX_RANGE, STRING, INTERFACE (TYPE_ optional);\n"
    "                        LOW..HIGH sets min and max (for STRING the length: :N)\n"
    "  param_help=TEXT       help text of the last parameter\n"
    "  -> NAME               on a line of its own: a link to the node named NAME;\n"
    "                        no line nests under it\n"
    "\n"
    "Texts with spaces go in double quotes; \\\" and \\\\ escape inside them.\n"
    "Numbers may be decimal or 0x hexadecimal.\n";

namespace {

// Thrown for a fault in the description and caught in builder::run, which passes `text` to the
// user as it is; the text therefore carries its line number already.
struct parse_error {
    std::string text;
};

// Splits a line into words; double quotes group, backslash escapes in quotes.
std::vector<std::string> split_words(std::string_view line, std::size_t line_no)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // '#' opens a comment only where a word would start: `a#b` is one word, and a '#' inside
        // quotes is kept.
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            const char c = line[i++];
            // Quotes may open in the middle of a word and are dropped from it, so `help="show ip"`
            // becomes the single word `help=show ip`. An empty pair still makes a word, an empty
            // one.
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i < line.size()) {
                // Inside quotes a backslash takes the next character as it is, whichever it is.
                // Outside them it is an ordinary character, and as the last character of a line it
                // falls to the branch below.
                word += line[i++];
            } else {
                word += c;
            }
        }
        if (quoted)
            throw parse_error{"line " + std::to_string(line_no) + ": unterminated quoted text"};
        words.push_back(std::move(word));
    }
    return words;
}

// Builds the nodes in two passes: each line adds its node under the innermost open one, and links
// are tied to their targets once all names are known. The state is not cleared between runs and
// run() moves the nodes out, so a builder serves one description; build_tree makes a new one for
// each call.
class builder {
public:
    // `result.nodes` is filled only after the last step has succeeded, so a failed run returns an
    // error and no partial tree.
    build_result run(std::string_view text)
    {
        build_result result;
        try {
            // The root has to come first: node number 0 is what parse_line tests for and what the
            // image is checked from. The -1 marks it as having no line of its own.
            add_node("root", "", -1);
            std::size_t line_no = 0;
            while (!text.empty()) {
                const std::size_t nl = text.find('\n');
                std::string_view line = text.substr(0, nl);
                // The last line may lack its newline. A text that ends in one yields no extra
                // empty line, so line numbers match those of an editor.
                text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
                ++line_no;
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                // The image's texts end at their first zero byte, so one would
                // cut a token or a name short without a word.
                if (line.find('\0') != std::string_view::npos)
                    fail(line_no, "contains a zero byte; descriptions are plain text");
                parse_line(line, line_no);
            }
            // Left until every line is read, so a link may name a node that is described further
            // down.
            resolve_links();
            result.nodes = std::move(nodes_);
        } catch (const parse_error &e) {
            result.error = e.text;
        } catch (const std::bad_alloc &) {
            result.error = "out of memory";
        }
        return result;
    }

private:
    // `indent` is the number of leading spaces of the node's line. From the root inward the
    // chain's indents do not decrease, which lets parent_for close nodes from the back.
    struct open_node {
        std::size_t indent;
        std::uint16_t node;
    };
    // The parent is known when the link line is read, the target only by name. The line number is
    // kept for faults found after all lines have been read.
    struct pending_link {
        std::uint16_t parent;
        std::string target;
        std::size_t line_no;
    };

    // A node's position is its number in the image. The vector may move its elements when a node
    // is added, so nodes are passed around by number, and a reference is not kept across add_node.
    std::vector<array_tree_node> nodes_;
    // Runs parallel to `nodes_`, one entry a node, and holds the joined tokens in full even where
    // NodeName was shortened or set by name=. Children build their default names from it.
    std::vector<std::string> default_names_;
    std::vector<open_node> open_; // the chain of nodes a new line may nest under
    std::vector<pending_link> links_;
    std::optional<std::size_t> link_indent_; // of the last line with words, when it was a link
    // Every name a link may use, with all nodes that have it. Default names may repeat, which does
    // no harm until a link asks for one of them.
    std::unordered_map<std::string, std::vector<std::uint16_t>> by_name_;

    [[noreturn]] static void fail(std::size_t line_no, const std::string &what)
    {
        throw parse_error{"line " + std::to_string(line_no) + ": " + what};
    }

    template <std::size_t N>
    static void set_text(char (&field)[N], const std::string &value, const char *what, std::size_t line_no)
    {
        // A value of N characters would leave no room for the terminator, so N - 1 is the most
        // that fits. Too long a text is refused, not cut.
        if (value.size() >= N)
            fail(line_no, std::string(what) + " is " + std::to_string(value.size()) +
                              " characters, longer than its field's " + std::to_string(N - 1));
        // The whole field is cleared first, so an attribute given twice leaves no tail of the
        // longer first text behind, and the copy ends in a zero byte.
        std::memset(field, 0, N);
        std::memcpy(field, value.data(), value.size());
    }

    std::uint16_t add_node(const std::string &token, const std::string &default_name, long line_no)
    {
        // Up to 65536 nodes the highest number is 65535, which still fits the 16 bits that child
        // entries and `index` have.
        if (nodes_.size() >= LUMO_TREE_MAX_NODES)
            fail(static_cast<std::size_t>(line_no), "more than 65536 nodes");
        nodes_.emplace_back();
        // What a description leaves unsaid stays zero: no children, no parameters, empty texts,
        // clear masks. attach and add_param count up from these zeros.
        std::memset(&nodes_.back(), 0, sizeof(array_tree_node));
        const auto index = static_cast<std::uint16_t>(nodes_.size() - 1);
        // The root is complete at once: it has no token, takes its name here, and opens the chain
        // at indentation 0. Other nodes are named and opened by parse_line after their attributes
        // are applied.
        if (line_no < 0) {
            std::strcpy(nodes_.back().NodeName, "root");
            default_names_.push_back("root");
            by_name_["root"].push_back(index);
            open_.push_back({0, index});
            return index;
        }
        set_text(nodes_.back().Token, token, "the token", static_cast<std::size_t>(line_no));
        default_names_.push_back(default_name);
        return index;
    }

    void attach(std::uint16_t parent, std::uint16_t child, bool link, std::size_t line_no)
    {
        array_tree_node &p = nodes_[parent];
        // The child count is also the next free slot, so children keep the order in which they are
        // attached. The limit covers owned children and links together.
        const unsigned i = lumo_get_be16(p.num_children);
        if (i >= LUMO_TREE_MAX_CHILDREN)
            fail(line_no, "node " + std::string(p.NodeName) + " has more than 192 children");
        lumo_set_be16(p.children[i], child);
        lumo_set_be16(p.num_children, static_cast<std::uint16_t>(i + 1));
        // Child 10 sets bit 2 of byte 1. The bit for an owned child stays clear, as add_node left
        // it; is_link in the tree command reads the same layout.
        if (link)
            p.childlist_mask[i / 8] |= static_cast<unsigned char>(1u << (i % 8)); // stored bit order
    }

    // The node a line at `indent` nests under; closes the open nodes at the
    // same or deeper indentation. A line that closes nodes must line up with
    // the last one it closes, as a sibling does.
    std::uint16_t parent_for(std::size_t indent, std::size_t line_no)
    {
        bool closed_any = false;
        std::size_t last_closed = 0;
        // With lines open at 0, 4 and 8 spaces, a line at 4 closes 8 and 4 and becomes a sibling
        // of the latter; one at 6 closes only 8 and is refused. The size test keeps the root open,
        // whose indentation 0 is also that of top-level lines.
        while (open_.size() > 1 && open_.back().indent >= indent) {
            last_closed = open_.back().indent;
            closed_any = true;
            open_.pop_back();
        }
        if (closed_any && last_closed != indent)
            fail(line_no, "indentation matches no outer line");
        return open_.back().node;
    }

    void parse_line(std::string_view line, std::size_t line_no)
    {
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        // Tested before the words are split, so a tab among the leading spaces is refused on blank
        // and comment lines too. Between words, tabs are accepted.
        if (indent < line.size() && line[indent] == '\t')
            fail(line_no, "tabs are not allowed in indentation");
        const auto words = split_words(line, line_no);
        if (words.empty())
            return;
        // A link has no children of its own: a deeper line would otherwise
        // be taken as a child of the node above the link.
        if (link_indent_ && indent > *link_indent_)
            fail(line_no, "nested under a link line; links have no children");
        // Cleared only by a line that has words: blank or comment lines after a link do not make a
        // deeper line acceptable.
        link_indent_.reset();
        const std::uint16_t parent = parent_for(indent, line_no);

        if (words[0] == "->") {
            if (words.size() != 2)
                fail(line_no, "a link line is '-> NAME'");
            // Links leave before the depth test and are not put on the open chain: they add no
            // node, and only the target's name is recorded for resolve_links.
            links_.push_back({parent, words[1], line_no});
            link_indent_ = indent;
            return;
        }

        // The open chain runs from the root (depth 0) to the parent, so the
        // new node lies at the chain's length. The walks end the shell past
        // depth 30, and the image check refuses such an image.
        if (open_.size() > LUMO_TREE_MAX_DEPTH)
            fail(line_no, "nested more than 30 levels below the root");
        // This reference must not be used after add_node, which appends to `default_names_` and
        // may move its strings; the joined name is therefore made first.
        const std::string &parent_name = default_names_[parent];
        // Top-level names do not start with "root_". A node `route` under `ip` under `show` gets
        // show_ip_route, even if one of its parents was renamed by name=.
        const std::string default_name = parent == 0 ? words[0] : parent_name + "_" + words[0];
        const std::uint16_t node = add_node(words[0], default_name, static_cast<long>(line_no));
        attach(parent, node, false, line_no);
        bool named = false;
        // `|=` evaluates its right side each time, so attributes after name= are still applied;
        // `||` would skip them.
        for (std::size_t w = 1; w < words.size(); ++w)
            named |= apply_attribute(node, words[w], line_no);
        if (!named) {
            // Runs after all attributes, since a name= may stand anywhere on the line.
            const std::string fitted = fitting_default_name(default_name, node);
            set_text(nodes_[node].NodeName, fitted, "the node name", line_no);
            // A link may still name the node by its tokens joined in full.
            if (fitted != default_name)
                by_name_[default_name].push_back(node);
        }
        // The name is entered last, when it is final, so with two name= on a line only the second
        // one counts. The entry is added even if the name exists: two top-level `show` lines give
        // it nodes 1 and 2, and a link to it is then refused as ambiguous.
        by_name_[nodes_[node].NodeName].push_back(node);
        open_.push_back({indent, node});
    }

    // The user never wrote a default name, so it must fit the field: the
    // joined tokens when they do, else their head and "~" with the node's
    // number, which no other node's shortened name has (a further ".N" steps
    // past a name already given).
    std::string fitting_default_name(const std::string &joined, std::uint16_t node) const
    {
        constexpr std::size_t room = sizeof(array_tree_node::NodeName) - 1;
        if (joined.size() <= room)
            return joined;
        for (unsigned extra = 0;; ++extra) {
            std::string suffix = "~";
            suffix.append(std::to_string(node));
            if (extra)
                suffix.append(".").append(std::to_string(extra));
            // With room for 63 characters and node 12, the suffix "~12" leaves 60 characters of
            // head. If that name is taken, "~12.1" leaves 58. Cutting the head to fit keeps the
            // result within the field, so set_text does not refuse it.
            std::string name = joined.substr(0, room - suffix.size());
            name.append(suffix);
            if (!by_name_.count(name))
                return name;
        }
    }

    [[noreturn]] static void bad_number(const std::string &value, const std::string &key, std::size_t line_no)
    {
        fail(line_no, "bad number for " + key + ": '" + value + "'");
    }

    // Both bounds are inclusive. long long holds INT32_MIN as well as UINT32_MAX, so callers can
    // test the range before they narrow the value to the field.
    static long long number(const std::string &value, const std::string &key, std::size_t line_no,
                            long long lo, long long hi)
    {
        const auto v = parse_number(value);
        if (!v || *v < lo || *v > hi)
            bad_number(value, key, line_no);
        return *v;
    }

    // A 64-bit mask: every bit may be set.
    static std::uint64_t mask_number(const std::string &value, const std::string &key, std::size_t line_no)
    {
        // The signed parser behind number() cannot deliver masks with the top bit set, such as
        // 0xffffffffffffffff.
        const auto v = parse_unsigned_number(value);
        if (!v)
            bad_number(value, key, line_no);
        return *v;
    }

    // Returns true when the attribute named the node.
    bool apply_attribute(std::uint16_t index, const std::string &word, std::size_t line_no)
    {
        array_tree_node &n = nodes_[index];
        if (word == "submode" || word == "terminal") {
            const std::uint32_t flag = word == "submode" ? LUMO_ACTION_SUBMODE : LUMO_ACTION_TERMINAL;
            lumo_set_be32(n.action, lumo_get_be32(n.action) | flag);
            return false;
        }
        // The first '=' divides the word, so a value may contain more of them: `help=a=b` sets the
        // help to "a=b".
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            fail(line_no, "unknown attribute '" + word + "' (attributes are key=value, submode or terminal)");
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "name") {
            if (value.empty())
                fail(line_no, "empty name");
            // Only names entered so far are known here, "root" among them. A later default name
            // that happens to equal this one is let through, and only a link to it fails.
            if (by_name_.count(value))
                fail(line_no, "the name " + value + " is already used");
            set_text(n.NodeName, value, "the name", line_no);
            return true;
        }
        if (key == "help")
            set_text(n.Help, value, "help", line_no);
        else if (key == "func")
            set_text(n.Func_ID, value, "func", line_no);
        else if (key == "module")
            set_text(n.module_id, value, "module", line_no);
        else if (key == "submode_help")
            set_text(n.SubMode_Help, value, "submode_help", line_no);
        else if (key == "prompt")
            set_text(n.SubMode_Prompt, value, "prompt", line_no);
        else if (key == "generator")
            set_text(n.subtree_config_generator, value, "generator", line_no);
        else if (key == "token_id")
            lumo_set_be32(n.token_id, static_cast<std::uint32_t>(number(value, key, line_no, INT32_MIN, INT32_MAX)));
        else if (key == "command_id")
            lumo_set_be32(n.command_id, static_cast<std::uint32_t>(number(value, key, line_no, INT32_MIN, INT32_MAX)));
        else if (key == "priority")
            lumo_set_be16(n.asciigen_priority, static_cast<std::uint16_t>(number(value, key, line_no, 0, 65535)));
        else if (key == "internal_func")
            lumo_set_be16(n.internal_func_id, static_cast<std::uint16_t>(number(value, key, line_no, 0, 65535)));
        else if (key == "cmi")
            lumo_set_be16(n.cmi_msg_type, static_cast<std::uint16_t>(number(value, key, line_no, 0, 65535)));
        else if (key == "optional")
            lumo_set_be16(n.optional, static_cast<std::uint16_t>(number(value, key, line_no, 0, 65535)));
        else if (key == "intf_mask")
            lumo_set_be64(n.intf_mask, mask_number(value, key, line_no));
        else if (key == "perm")
            set_permissions(n, value, line_no);
        else if (key == "param")
            add_param(n, value, line_no);
        else if (key == "param_help") {
            // Applies to the parameter declared last before it on the line, so a param_help has to
            // follow its own param.
            const unsigned count = lumo_get_be16(n.num_params);
            if (count == 0)
                fail(line_no, "param_help before any param");
            set_text(n.params[count - 1].help, value, "param_help", line_no);
        } else
            fail(line_no, "unknown attribute '" + key + "'");
        return false;
    }

    static void set_permissions(array_tree_node &n, const std::string &list, std::size_t line_no)
    {
        // Bits are added to the mask, so several perm= on a line combine. "0,3,8-11" sets 0x09 in
        // byte 0 and 0x0f in byte 1; an empty list sets nothing.
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string item(rest.substr(0, comma));
            rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
            const std::size_t dash = item.find('-');
            const long long lo = number(item.substr(0, dash), "perm", line_no, 0, 127);
            // `lo` serves as the lower bound of the second number, so a reversed span such as 11-8
            // is refused as a bad number.
            const long long hi = dash == std::string::npos ? lo : number(item.substr(dash + 1), "perm", line_no, lo, 127);
            for (long long bit = lo; bit <= hi; ++bit)
                n.permissions_mask[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8)); // stored bit order
        }
    }

    static void add_param(array_tree_node &n, const std::string &declaration, std::size_t line_no)
    {
        const unsigned count = lumo_get_be16(n.num_params);
        if (count >= LUMO_TREE_MAX_PARAMS)
            fail(line_no, "more than 2 parameters");
        array_tree_param &p = n.params[count];
        // The type comes first and the other parts may follow in any order. A part that is neither
        // subtype= nor mask= is read as a limit, and a repeated part replaces the earlier one.
        std::string_view rest = declaration;
        const std::size_t colon = rest.find(':');
        const std::string type(rest.substr(0, colon));
        const auto code = type_code(type);
        if (!code)
            fail(line_no, "unknown parameter type '" + type + "'");
        lumo_set_be32(p.type, *code);
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        while (!rest.empty()) {
            const std::size_t next = rest.find(':');
            const std::string part(rest.substr(0, next));
            rest.remove_prefix(next == std::string_view::npos ? rest.size() : next + 1);
            if (part.rfind("subtype=", 0) == 0) {
                lumo_set_be32(p.subtype, static_cast<std::uint32_t>(number(part.substr(8), "subtype", line_no, INT32_MIN, INT32_MAX)));
            } else if (part.rfind("mask=", 0) == 0) {
                lumo_set_be64(p.intf_mask, mask_number(part.substr(5), "mask", line_no));
            } else {
                const std::size_t dots = part.find("..");
                // "1..10" gives 1 and 10. A single number sets `min` alone, which is how STRING:16
                // stores its length. The bounds admit signed and unsigned spellings of 32 bits: -5
                // is stored as 0xfffffffb.
                const long long lo = number(part.substr(0, dots), "the range", line_no, INT32_MIN, UINT32_MAX);
                lumo_set_be32(p.min, static_cast<std::uint32_t>(lo));
                if (dots != std::string::npos)
                    lumo_set_be32(p.max, static_cast<std::uint32_t>(
                                             number(part.substr(dots + 2), "the range", line_no, INT32_MIN, UINT32_MAX)));
            }
        }
        // Raised only when the declaration has been read in full; the slot filled above is the one
        // the old count pointed to.
        lumo_set_be16(n.num_params, static_cast<std::uint16_t>(count + 1));
    }

    void resolve_links()
    {
        // Default names count too, so a link can name a node that has no name= of its own.
        for (const auto &link : links_) {
            const auto it = by_name_.find(link.target);
            if (it == by_name_.end())
                fail(link.line_no, "link to unknown node '" + link.target + "'");
            if (it->second.size() > 1)
                fail(link.line_no, "link target '" + link.target + "' names more than one node");
            // Links are attached after all owned children, so they follow them in the parent's
            // list even when the link line stood first. A link may lead back to an ancestor; that
            // is not tested here.
            attach(link.parent, it->second.front(), true, link.line_no);
        }
    }
};

} // namespace

build_result build_tree(std::string_view description)
{
    // Backs up the handlers in run(), which cover only its own body: building the builder itself
    // happens outside them.
    try {
        builder b;
        return b.run(description);
    } catch (...) {
        build_result r;
        r.error = "out of memory";
        return r;
    }
}

} // namespace lumotool
