// SPDX-License-Identifier: MIT
// lumotool tree build | check | dump | dot
#include "commands.hpp"
#include "json_output.hpp"
#include "tree_description.hpp"

#include "common/files.hpp"
#include "common/options.hpp"
#include "common/printable.hpp"
#include "common/record_fields.hpp"
#include "common/type_names.hpp"

#include <lumoboot.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumotool {

using lumo::tools::display_name;
using lumo::tools::exit_negative;
using lumo::tools::exit_ok;
using lumo::tools::exit_trouble;
using lumo::tools::file_identity;
using lumo::tools::image_limit;
using lumo::tools::is_hex_kind;
using lumo::tools::is_range_kind;
using lumo::tools::number_option;
using lumo::tools::option_fault;
using lumo::tools::printable;
using lumo::tools::read_input;
using lumo::tools::replace_file;
using lumo::tools::restart_options;
using lumo::tools::standard_stream;
using lumo::tools::text_limit;
using lumo::tools::type_name;


namespace {

// "1 node", "5 nodes".
std::string node_count(std::size_t nodes)
{
    return std::to_string(nodes) + (nodes == 1 ? " node" : " nodes");
}

// The size limits are written out in this text, while the reads take `image_limit` and
// `text_limit`, so a change to either has to be repeated here. 65536000 bytes for 65536 nodes
// makes 1000 bytes a node.
const char tree_usage[] =
    "Usage: lumotool tree build DESC -o FILE.par\n"
    "  or:  lumotool tree check FILE.par [--root N] [--json]\n"
    "  or:  lumotool tree dump FILE.par [--root N]\n"
    "  or:  lumotool tree dot FILE.par [--root N]\n"
    "\n"
    "build  build a tree image from a text description\n"
    "check  check an image for what the walks rely on, then for cycles through links\n"
    "dump   print the library's dump of an image\n"
    "dot    print an image as a Graphviz DOT graph\n"
    "\n"
    "FILE.par and DESC may be '-' for standard input; '-o -' writes the image to\n"
    "standard output. Images are read up to 65536000 bytes (65536 nodes),\n"
    "descriptions up to 256 MiB.\n"
    "\n"
    "Run 'lumotool tree SUBCOMMAND --help' for more.\n";

// The three statuses are what check_command returns: exit_ok, exit_negative when the cycle check
// objects, exit_trouble for the rest. A script can tell a refused image from one with a cycle by
// the status alone.
const char check_usage[] =
    "Usage: lumotool tree check FILE.par [--root N] [--json]\n"
    "\n"
    "Checks the image for what the walks rely on (sizes, counts, child numbers,\n"
    "terminated texts, depth and cycles through owned children), then runs the\n"
    "library's cycle check, which follows links too.\n"
    "\n"
    "--root N  the root node (default 0; decimal or 0x hexadecimal)\n"
    "--json    print the result as JSON: the counts of the image, whether the\n"
    "          cycle check passed, or the fault with its node, field and message\n"
    "\n"
    "Exit status: 0 sound; 1 the cycle check reports a cycle or a too-deep path;\n"
    "2 the image is invalid, or trouble.\n";

const char dump_usage[] =
    "Usage: lumotool tree dump FILE.par [--root N]\n"
    "\n"
    "Prints the library's dump of the tree from the root node: every node with\n"
    "its fields and parameters, children indented below it.\n"
    "\n"
    "--root N  the root node (default 0; decimal or 0x hexadecimal)\n"
    "\n"
    "No image is walked before it passes the check of 'tree check'; an invalid\n"
    "image is refused with exit status 2.\n";

const char dot_usage[] =
    "Usage: lumotool tree dot FILE.par [--root N]\n"
    "\n"
    "Prints the tree as a Graphviz DOT graph: owned children solid, links dashed,\n"
    "parameters in the node label. Render it with: dot -Tpng -o tree.png\n"
    "\n"
    "--root N  the root node (default 0; decimal or 0x hexadecimal)\n"
    "\n"
    "No image is walked before it passes the check of 'tree check'; an invalid\n"
    "image is refused with exit status 2.\n";

// `root` is bounded at parsing only by the highest possible node number. Whether the image at hand
// has that node is left to the image check, which load_image gives the same `root`.
struct image_args {
    std::string path;
    int root = 0;
    bool json = false; // --json, where the command takes it
};

// [--root N] [--json] FILE.par, the command's name first; false after
// printing `usage` for --help (status 0) or reporting a usage fault.
bool parse_image_args(int argc, char **argv, const char *usage, bool takes_json, image_args &out, int &status)
{
    // argv[0] is the subcommand's own name, because tree_command passes the words from there on;
    // faults are then reported as "tree check", "tree dump" or "tree dot".
    const std::string command = std::string("tree ") + argv[0];
    static const option with_json[] = {{"root", required_argument, nullptr, 'r'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"json", no_argument, nullptr, 'j'},
                                       {nullptr, 0, nullptr, 0}};
    // A table without --json makes `tree dump --json` an unknown option, reported as a usage
    // fault, instead of a switch that is taken and then has no effect.
    static const option without_json[] = {
        {"root", required_argument, nullptr, 'r'}, {"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    const option *longopts = takes_json ? with_json : without_json;
    // getopt_long keeps its place in global variables, and tree_command has already scanned the
    // outer words with it. This scan runs over a different argv, so it has to start afresh.
    restart_options();
    // The leading ':' keeps getopt_long from printing messages of its own and makes a missing
    // argument come back as ':', so option_fault words the report. Only -h is a short option: 'r'
    // and 'j' are just the codes the long options return.
    for (int c; (c = getopt_long(argc, argv, ":h", longopts, nullptr)) != -1;) {
        if (c == 'h') {
            std::fputs(usage, stdout);
            status = exit_ok;
            return false;
        }
        if (c == 'j') {
            out.json = true;
            continue;
        }
        if (c == 'r') {
            long long root = 0;
            // The upper bound is the last node number of the largest image, 65535 for 65536 nodes,
            // so the cast to int below cannot lose anything.
            if (!number_option(optarg, 0, LUMO_TREE_MAX_NODES - 1, root)) {
                status = trouble(command, std::string("bad root node number '") + optarg + "'");
                return false;
            }
            out.root = static_cast<int>(root);
            continue;
        }
        status = trouble(command, option_fault(c, argv, longopts));
        return false;
    }
    if (optind >= argc) {
        status = trouble(command, "no image file given (see lumotool tree --help)");
        return false;
    }
    if (argc - optind > 1) {
        status = trouble(command, "more than one image file given");
        return false;
    }
    out.path = argv[optind];
    return true;
}

// Reads an image and checks it; false when it cannot be read (reported) or
// fails the check (`fault` says why, `status` is 2 then too).
bool load_image(const image_args &args, std::string &image, lumo_image_fault &fault, bool &invalid, int &status)
{
    std::string error;
    // `invalid` tells the two kinds of failure apart. An unreadable file leaves it false and
    // `fault` unwritten, so callers may look at `fault` only when it is true.
    invalid = false;
    if (!read_input(args.path, image_limit, image, error)) {
        status = trouble(display_name(args.path), error);
        return false;
    }
    // A refused image is not reported here, unlike a read fault: check_command with --json prints
    // the fault as data, and the other callers word their own message.
    if (lumo_tree_image_check(image.data(), image.size(), args.root, &fault) != 0) {
        invalid = true;
        status = exit_trouble;
        return false;
    }
    return true;
}

// Reads and checks an image; nothing walks it unless this accepts it.
bool load_checked(const image_args &args, std::string &image, int &status)
{
    // `fault` starts out uninitialised and is filled only by the image check, which is why the
    // message below is read under `invalid` alone. A read fault has been reported by load_image
    // already, and its status is passed on.
    lumo_image_fault fault;
    bool invalid = false;
    if (load_image(args, image, fault, invalid, status))
        return true;
    if (invalid)
        status = trouble(display_name(args.path), std::string("invalid image: ") + fault.message);
    return false;
}

// A view of the string's own bytes, with nothing copied or converted: it lasts only as long as
// `image` stays alive and unchanged, and numbers in the nodes have to be read with lumo_get_be16
// and lumo_get_be32. Callers use it after the image check has accepted the bytes.
const array_tree_node *nodes_of(const std::string &image)
{
    return reinterpret_cast<const array_tree_node *>(image.data());
}

int build(int argc, char **argv)
{
    static const option longopts[] = {
        {"output", required_argument, nullptr, 'o'}, {"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    std::string in, out;
    restart_options();
    for (int c; (c = getopt_long(argc, argv, ":ho:", longopts, nullptr)) != -1;) {
        if (c == 'h') {
            std::printf("Usage: lumotool tree build DESC -o FILE.par\n\n"
                        "Builds a tree image from the description DESC and writes it to FILE.par,\n"
                        "once the image has passed the image check that 'tree check' runs first\n"
                        "(sizes, counts, child numbers, terminated texts, depth and cycles through\n"
                        "owned children). Cycles through links are left for the cycle check of\n"
                        "'tree check' to report: an image with one is built. The image goes to a\n"
                        "temporary file beside FILE.par, renamed over it only when complete, so a\n"
                        "failed build leaves the old FILE.par whole; FILE.par may not be DESC.\n"
                        "DESC may be '-' for standard input (read up to 256 MiB), '-o -'\n"
                        "writes the image to standard output (not to a terminal), and\n"
                        "'-o /dev/null' only builds and checks it. A new FILE.par gets the\n"
                        "permissions the umask leaves of 0666; one that is replaced keeps its own.\n"
                        "\n"
                        "-o, --output FILE.par  where the image goes ('-': standard output)\n"
                        "\n%s",
                        description_help);
            return exit_ok;
        }
        if (c == 'o')
            out = optarg;
        else
            return trouble("tree build", option_fault(c, argv, longopts));
    }
    if (argc - optind > 1)
        return trouble("tree build", "more than one description given");
    if (optind < argc)
        in = argv[optind];
    if (in.empty() || out.empty())
        return trouble("tree build", "usage: lumotool tree build DESC -o FILE.par");
    if (in == out && in != standard_stream)
        return trouble(out, "is the input; give another output file");
    // An image on a terminal is noise that can change its settings.
    if (out == standard_stream && ::isatty(STDOUT_FILENO))
        return trouble("standard output", "is a terminal: an image is binary; redirect it or give -o FILE.par");
    std::string text, error;
    file_identity input;
    if (!read_input(in, text_limit, text, error, &input))
        return trouble(display_name(in), error);
    const build_result r = build_tree(text);
    if (!r.ok())
        return trouble(display_name(in), r.error);
    lumo_image_fault fault;
    const std::size_t bytes = r.nodes.size() * sizeof(array_tree_node);
    if (lumo_tree_image_check(r.nodes.data(), bytes, 0, &fault) != 0)
        return trouble(display_name(in), std::string("the description makes an invalid image: ") + fault.message);
    if (out == standard_stream) {
        if (std::fwrite(r.nodes.data(), 1, bytes, stdout) != bytes)
            return trouble("standard output", std::string("cannot write: ") + std::strerror(errno));
        return exit_ok;
    }
    if (!replace_file(out, r.nodes.data(), bytes, input, error))
        return trouble(out, error);
    std::printf("%s: %s\n", printable(out).c_str(), node_count(r.nodes.size()).c_str());
    return exit_ok;
}

// A set bit marks child `k` as a link, a clear one as owned. Child 10 is bit 2 of byte 1, mask
// 0x04. The layout has to match the one builder::attach writes, and `k` must be below the node's
// child count.
bool is_link(const array_tree_node &n, unsigned k)
{
    return n.childlist_mask[k / 8] & (1u << (k % 8)); // stored bit order
}

#ifdef LUMOTOOL_HAVE_JSON
// The counts of an accepted image, over all its nodes.
json image_counts(const std::string &image)
{
    const array_tree_node *nodes = nodes_of(image);
    const std::size_t count = image.size() / sizeof(array_tree_node);
    std::size_t children = 0, links = 0, params = 0;
    // Nodes that the chosen root does not reach are counted too, so the figures stay the same
    // whatever --root says.
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned kids = lumo_get_be16(nodes[i].num_children);
        // The conditional picks which counter to raise, so each child entry lands in exactly one
        // of them and the two add up to all child entries.
        for (unsigned k = 0; k < kids; ++k)
            ++(is_link(nodes[i], k) ? links : children);
        params += lumo_get_be16(nodes[i].num_params);
    }
    return {{"nodes", count}, {"owned_children", children}, {"links", links}, {"parameters", params}};
}
#endif

int check_command(int argc, char **argv)
{
    image_args args;
    int status = exit_trouble;
    if (!parse_image_args(argc, argv, check_usage, true, args, status))
        return status;
    const bool as_json = args.json;
    if (as_json && !have_json)
        return refuse_json("tree check");
    std::string image;
    lumo_image_fault fault;
    bool invalid = false;
    const bool loaded = load_image(args, image, fault, invalid, status);
    if (!loaded && !invalid)
        return status;
    if (!loaded && !as_json)
        return trouble(display_name(args.path), std::string("invalid image: ") + fault.message);
#ifdef LUMOTOOL_HAVE_JSON
    if (as_json) {
        json result = {{"file", args.path}, {"root", args.root}, {"valid", loaded}};
        if (!loaded) {
            result["fault"] = {{"node", fault.node < 0 ? json(nullptr) : json(fault.node)},
                               {"field", std::string(lumo::tools::field_view(fault.field))},
                               {"message", std::string(lumo::tools::field_view(fault.message))}};
            print_json(result);
            return exit_trouble;
        }
        const bool cycle = cycle_check(nodes_of(image), args.root, 0) != 0;
        result.update(image_counts(image));
        result["cycle"] = cycle; // a cycle or a too-deep path through links
        print_json(result);
        return cycle ? exit_negative : exit_ok;
    }
#endif
    const std::size_t nodes = image.size() / sizeof(array_tree_node);
    const std::string name = printable(display_name(args.path));
    if (cycle_check(nodes_of(image), args.root, 0) != 0) {
        std::printf("%s: %s, root %d: the cycle check reports a cycle or a path deeper than %d levels "
                    "through links\n",
                    name.c_str(), node_count(nodes).c_str(), args.root, LUMO_TREE_MAX_DEPTH);
        return exit_negative;
    }
    std::printf("%s: %s, root %d: ok\n", name.c_str(), node_count(nodes).c_str(), args.root);
    return exit_ok;
}

// Relies on on_checked_image having accepted both the image and the root before the library walks
// it.
int dump(const image_args &args, const std::string &image)
{
    display_array_tree(nodes_of(image), args.root, 0);
    return exit_ok;
}

// A DOT string literal's body; control characters taken from the image show
// as their escapes.
std::string dot_escape(const std::string &s)
{
    // printable() has to run first. A newline in a text then arrives as a visible escape, and
    // doubling its backslash makes DOT show that escape; in the other order DOT would interpret
    // the backslash itself. A quote becomes \" and so cannot end the literal.
    std::string out;
    for (char c : printable(s)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// "0x1f"; `digits` pads it with zeros.
std::string hex_text(std::uint32_t v, int digits = 0)
{
    // 31 gives "0x1f", and with `digits` 8 "0x0000001f". The buffer takes 15 characters and the
    // terminator, so `digits` above 13 would be cut short; the callers use 0 and 8.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%0*x", digits, v);
    return hex;
}

// What a parameter's limit fields mean depends on its kind; other kinds
// leave them unused, and show none.
std::string limits_label(std::uint32_t code, const array_tree_param &p)
{
    // Each non-empty result starts with a space, so param_label can append it directly. A string
    // parameter declared as STRING:16 has 16 in `min` and shows " at most 16 characters".
    const std::uint32_t min = lumo_get_be32(p.min), max = lumo_get_be32(p.max);
    if (code == TYPE_STRING) // `min` is the longest text accepted (0: any length)
        return min == 0 ? "" : " at most " + std::to_string(min) + (min == 1 ? " character" : " characters");
    if (code == TYPE_URI)
        return min == 0 ? "" : " mask " + hex_text(min);
    if (!is_range_kind(code))
        return "";
    // A subtype takes precedence: when it is not zero, the range is not shown even if one is
    // stored.
    if (const auto subtype = static_cast<std::int32_t>(lumo_get_be32(p.subtype)); subtype != 0)
        return " subtype " + std::to_string(subtype);
    // Zero in both fields stands for no range, which is also what a declaration without one leaves
    // behind. A range written as 0..0 cannot be told from that and shows nothing.
    if (min == 0 && max == 0)
        return "";
    if (is_hex_kind(code))
        return " " + hex_text(min) + ".." + hex_text(max);
    // The fields hold raw 32-bit patterns, so the signed cast brings negative limits back:
    // 0xfffffffb and 5 show as " -5..5". Hexadecimal kinds stay unsigned above.
    return " " + std::to_string(static_cast<std::int32_t>(min)) + ".." + std::to_string(static_cast<std::int32_t>(max));
}

// A type code without a name is shown as a number, such as "type 0x000001ff". The help is the only
// text taken from the image here, hence the only part that is escaped.
std::string param_label(const array_tree_param &p)
{
    const std::uint32_t code = lumo_get_be32(p.type);
    const char *name = type_name(code);
    std::string label = name ? name : "type " + hex_text(code, 8);
    label += limits_label(code, p);
    if (p.help[0])
        label += " (" + dot_escape(p.help) + ")";
    return label;
}

int dot(const image_args &args, const std::string &image)
{
    const array_tree_node *nodes = nodes_of(image);
    const std::size_t count = image.size() / sizeof(array_tree_node);

    std::printf("digraph \"%s\" {\n", dot_escape(display_name(args.path)).c_str());
    std::printf("  node [shape=box, fontname=\"monospace\"];\n");
    // Every node reachable from the root, links included, each once.
    std::vector<bool> seen(count, false);
    // A breadth-first walk. A node is marked in `seen` when it is queued, not when it is taken
    // out, so two parents of one child cannot queue it twice, and a cycle through links ends by
    // itself. No cycle check is needed beforehand.
    std::deque<std::size_t> queue{static_cast<std::size_t>(args.root)};
    seen[static_cast<std::size_t>(args.root)] = true;
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        const array_tree_node &n = nodes[i];
        // Line breaks between the parts of a label are the tool's own; the
        // parts are escaped one by one.
        std::string label = dot_escape(n.Token[0] ? n.Token : n.NodeName);
        // The node name is added in brackets only where it tells more than the token. A node
        // without a token, such as the root of a built image, already shows its name as the first
        // line.
        if (n.Token[0] && std::strcmp(n.Token, n.NodeName) != 0)
            label += "\n[" + dot_escape(n.NodeName) + "]";
        for (unsigned p = 0; p < lumo_get_be16(n.num_params); ++p)
            label.append("\n").append(param_label(n.params[p]));
        std::printf("  n%zu [label=\"%s\"];\n", i, label.c_str());
        const unsigned kids = lumo_get_be16(n.num_children);
        for (unsigned k = 0; k < kids; ++k) {
            // The child number indexes `seen`, and later `nodes`, without a bounds test; the image
            // check has to have refused numbers past the last node.
            const std::size_t c = lumo_get_be16(n.children[k]);
            const bool link = is_link(n, k);
            // The edge is printed even when the child has been seen, so a node with several
            // parents gets an arrow from each. DOT accepts an edge before the statement that
            // labels its target.
            std::printf("  n%zu -> n%zu%s;\n", i, c, link ? " [style=dashed]" : "");
            if (!seen[c]) {
                seen[c] = true;
                queue.push_back(c);
            }
        }
    }
    std::printf("}\n");
    return exit_ok;
}

// Help, arguments and the checked image, then `command` on it.
int on_checked_image(const char *usage, int argc, char **argv,
                     int (*command)(const image_args &, const std::string &))
{
    image_args args;
    int status = exit_trouble;
    std::string image;
    // The order matters: the file is read only once the arguments are accepted. Whichever step
    // returns false has set `status`, which is exit_ok after --help.
    if (!parse_image_args(argc, argv, usage, false, args, status) || !load_checked(args, image, status))
        return status;
    return command(args, image);
}

} // namespace

int tree_command(int argc, char **argv)
{
    // Options before the subcommand are tree's own; from the subcommand on,
    // the words are the subcommand's.
    static const option longopts[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    restart_options();
    // The '+' stops the scan at the first word that is not an option. Without it, `tree check
    // --root 3 FILE` would have its --root taken here and refused as unknown.
    for (int c; (c = getopt_long(argc, argv, "+:h", longopts, nullptr)) != -1;) {
        if (c == 'h') {
            std::fputs(tree_usage, stdout);
            return exit_ok;
        }
        return trouble("tree", option_fault(c, argv, longopts) + " (try lumotool tree --help)");
    }
    // A missing subcommand is a usage fault, so the same text goes to standard error with
    // exit_trouble, whereas --help prints it to standard output with exit_ok.
    if (optind >= argc) {
        std::fputs(tree_usage, stderr);
        return exit_trouble;
    }
    // Each subcommand gets its own words, its name first.
    const int first = optind;
    // `first` keeps the position, because the subcommand's own scan restarts optind. The
    // subcommand's name becomes its argv[0], the place getopt_long skips as the program name.
    const std::string sub = argv[first];
    if (sub == "build")
        return build(argc - first, argv + first);
    if (sub == "check")
        return check_command(argc - first, argv + first);
    if (sub == "dump")
        return on_checked_image(dump_usage, argc - first, argv + first, dump);
    if (sub == "dot")
        return on_checked_image(dot_usage, argc - first, argv + first, dot);
    return trouble("tree " + sub, "unknown subcommand (try lumotool tree --help)");
}

} // namespace lumotool
