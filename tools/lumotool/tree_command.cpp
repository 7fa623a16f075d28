// lumotool tree build | check | dump | dot
#include "commands.hpp"
#include "files.hpp"
#include "json_output.hpp"
#include "tree_description.hpp"
#include "type_names.hpp"

#include <lumoboot.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace lumotool {

namespace {

const char kTreeUsage[] =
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
    "Run 'lumotool tree SUBCOMMAND --help' for more.\n";

const char kCheckUsage[] =
    "Usage: lumotool tree check FILE.par [--root N] [--json]\n"
    "\n"
    "Checks the image for what the walks rely on (sizes, counts, child numbers,\n"
    "terminated texts, depth and cycles through owned children), then runs the\n"
    "library's cycle check, which follows links too.\n"
    "\n"
    "--root N  the root node (default 0)\n"
    "--json    print the result as JSON: the counts of the image, whether the\n"
    "          cycle check passed, or the fault with its node, field and message\n"
    "\n"
    "Exit status: 0 sound; 1 the cycle check reports a cycle or a too-deep path;\n"
    "2 the image is invalid, or trouble.\n";

const char kDumpUsage[] =
    "Usage: lumotool tree dump FILE.par [--root N]\n"
    "\n"
    "Prints the library's dump of the tree from the root node: every node with\n"
    "its fields and parameters, children indented below it.\n"
    "\n"
    "--root N  the root node (default 0)\n"
    "\n"
    "No image is walked before it passes the check of 'tree check'; an invalid\n"
    "image is refused with exit status 2.\n";

const char kDotUsage[] =
    "Usage: lumotool tree dot FILE.par [--root N]\n"
    "\n"
    "Prints the tree as a Graphviz DOT graph: owned children solid, links dashed,\n"
    "parameters in the node label. Render it with: dot -Tpng -o tree.png\n"
    "\n"
    "--root N  the root node (default 0)\n"
    "\n"
    "No image is walked before it passes the check of 'tree check'; an invalid\n"
    "image is refused with exit status 2.\n";

bool wants_help(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return true;
    return false;
}

struct image_args {
    std::string path;
    int root = 0;
};

// FILE.par [--root N]; false after reporting a usage fault.
bool parse_image_args(const char *sub, int argc, char **argv, image_args &out, int &status)
{
    bool have_path = false;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--root")) {
            if (i + 1 >= argc) {
                status = trouble(std::string("tree ") + sub, "--root needs a node number");
                return false;
            }
            const char *v = argv[++i];
            const char *end = v + std::strlen(v);
            auto [p, ec] = std::from_chars(v, end, out.root);
            if (ec != std::errc() || p != end || out.root < 0) {
                status = trouble(std::string("tree ") + sub, std::string("bad root node number '") + v + "'");
                return false;
            }
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            status = trouble(std::string("tree ") + sub, std::string("unknown option ") + argv[i]);
            return false;
        } else if (have_path) {
            status = trouble(std::string("tree ") + sub, "more than one image file given");
            return false;
        } else {
            out.path = argv[i];
            have_path = true;
        }
    }
    if (!have_path) {
        status = trouble(std::string("tree ") + sub, "no image file given (see lumotool tree --help)");
        return false;
    }
    return true;
}

// Reads an image and checks it; false when it cannot be read (reported) or
// fails the check (`fault` says why, `status` is 2 then too).
bool load_image(const image_args &args, std::string &image, lumo_image_fault &fault, bool &invalid, int &status)
{
    std::string error;
    invalid = false;
    if (!read_file(args.path, image, error)) {
        status = trouble(args.path, error);
        return false;
    }
    if (lumo_tree_image_check(image.data(), image.size(), args.root, &fault) != 0) {
        invalid = true;
        status = 2;
        return false;
    }
    return true;
}

// Reads and checks an image; nothing walks it unless this accepts it.
bool load_checked(const image_args &args, std::string &image, int &status)
{
    lumo_image_fault fault;
    bool invalid = false;
    if (load_image(args, image, fault, invalid, status))
        return true;
    if (invalid)
        status = trouble(args.path, std::string("invalid image: ") + fault.message);
    return false;
}

const array_tree_node *nodes_of(const std::string &image)
{
    return reinterpret_cast<const array_tree_node *>(image.data());
}

int build(int argc, char **argv)
{
    if (wants_help(argc, argv)) {
        std::printf("Usage: lumotool tree build DESC -o FILE.par\n\n"
                    "Builds a tree image from the description DESC and writes it to FILE.par,\n"
                    "once the image has passed the check of 'tree check'.\n\n%s",
                    kDescriptionHelp);
        return 0;
    }
    std::string in, out;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o")) {
            if (i + 1 >= argc)
                return trouble("tree build", "-o needs a file name");
            out = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return trouble("tree build", std::string("unknown option ") + argv[i]);
        } else if (!in.empty()) {
            return trouble("tree build", "more than one description given");
        } else {
            in = argv[i];
        }
    }
    if (in.empty() || out.empty())
        return trouble("tree build", "usage: lumotool tree build DESC -o FILE.par");
    std::string text, error;
    if (!read_file(in, text, error))
        return trouble(in, error);
    const build_result r = build_tree(text);
    if (!r.ok())
        return trouble(in, r.error);
    lumo_image_fault fault;
    const std::size_t bytes = r.nodes.size() * sizeof(array_tree_node);
    if (lumo_tree_image_check(r.nodes.data(), bytes, 0, &fault) != 0)
        return trouble(in, std::string("the description makes an invalid image: ") + fault.message);
    if (!write_file(out, r.nodes.data(), bytes, error))
        return trouble(out, error);
    std::printf("%s: %zu nodes\n", out.c_str(), r.nodes.size());
    return 0;
}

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
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned kids = lumo_get_be16(nodes[i].num_children);
        for (unsigned k = 0; k < kids; ++k)
            ++(is_link(nodes[i], k) ? links : children);
        params += lumo_get_be16(nodes[i].num_params);
    }
    return {{"nodes", count}, {"owned_children", children}, {"links", links}, {"parameters", params}};
}
#endif

int check_command(int argc, char **argv)
{
    if (wants_help(argc, argv)) {
        std::fputs(kCheckUsage, stdout);
        return 0;
    }
    // --json is this command's own; the rest is read as for every image command.
    bool as_json = false;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--json"))
            as_json = true;
        else
            rest.push_back(argv[i]);
    }
    image_args args;
    int status = 2;
    if (!parse_image_args("check", static_cast<int>(rest.size()), rest.data(), args, status))
        return status;
    if (as_json && !have_json)
        return refuse_json("tree check");
    std::string image;
    lumo_image_fault fault;
    bool invalid = false;
    const bool loaded = load_image(args, image, fault, invalid, status);
    if (!loaded && !invalid)
        return status;
    if (!loaded && !as_json)
        return trouble(args.path, std::string("invalid image: ") + fault.message);
#ifdef LUMOTOOL_HAVE_JSON
    if (as_json) {
        json result = {{"file", args.path}, {"root", args.root}, {"valid", loaded}};
        if (!loaded) {
            result["fault"] = {{"node", fault.node < 0 ? json(nullptr) : json(fault.node)},
                               {"field", std::string(fault.field, strnlen(fault.field, sizeof fault.field))},
                               {"message", std::string(fault.message, strnlen(fault.message, sizeof fault.message))}};
            print_json(result);
            return 2;
        }
        const bool cycle = cycle_check(nodes_of(image), args.root, 0) != 0;
        result.update(image_counts(image));
        result["cycle"] = cycle; // a cycle or a too-deep path through links
        print_json(result);
        return cycle ? 1 : 0;
    }
#endif
    const std::size_t nodes = image.size() / sizeof(array_tree_node);
    if (cycle_check(nodes_of(image), args.root, 0) != 0) {
        std::printf("%s: %zu nodes, root %d: the cycle check reports a cycle or a path deeper than %d levels "
                    "through links\n",
                    args.path.c_str(), nodes, args.root, LUMO_TREE_MAX_DEPTH);
        return 1;
    }
    std::printf("%s: %zu nodes, root %d: ok\n", args.path.c_str(), nodes, args.root);
    return 0;
}

int dump(const image_args &args, const std::string &image)
{
    display_array_tree(nodes_of(image), args.root, 0);
    std::fflush(stdout);
    return 0;
}

// A DOT string literal's body.
std::string dot_escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string param_label(const array_tree_param &p)
{
    const std::uint32_t code = lumo_get_be32(p.type);
    const char *name = type_name(code);
    std::string label = name ? name : "type 0x" + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", code);
        return std::string(hex);
    }();
    const auto subtype = static_cast<std::int32_t>(lumo_get_be32(p.subtype));
    if (subtype != 0)
        label += " subtype " + std::to_string(subtype);
    else if (lumo_get_be32(p.min) != 0 || lumo_get_be32(p.max) != 0)
        label.append(" ")
            .append(std::to_string(static_cast<std::int32_t>(lumo_get_be32(p.min))))
            .append("..")
            .append(std::to_string(static_cast<std::int32_t>(lumo_get_be32(p.max))));
    if (p.help[0])
        label += " (" + std::string(p.help) + ")";
    return label;
}

int dot(const image_args &args, const std::string &image)
{
    const array_tree_node *nodes = nodes_of(image);
    const std::size_t count = image.size() / sizeof(array_tree_node);

    std::printf("digraph \"%s\" {\n", dot_escape(args.path).c_str());
    std::printf("  node [shape=box, fontname=\"monospace\"];\n");
    // Every node reachable from the root, links included, each once.
    std::vector<bool> seen(count, false);
    std::deque<std::size_t> queue{static_cast<std::size_t>(args.root)};
    seen[static_cast<std::size_t>(args.root)] = true;
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        const array_tree_node &n = nodes[i];
        std::string label = n.Token[0] ? n.Token : n.NodeName;
        if (n.Token[0] && std::strcmp(n.Token, n.NodeName) != 0)
            label += "\n[" + std::string(n.NodeName) + "]";
        for (unsigned p = 0; p < lumo_get_be16(n.num_params); ++p)
            label.append("\n").append(param_label(n.params[p]));
        std::printf("  n%zu [label=\"%s\"];\n", i, dot_escape(label).c_str());
        const unsigned kids = lumo_get_be16(n.num_children);
        for (unsigned k = 0; k < kids; ++k) {
            const std::size_t c = lumo_get_be16(n.children[k]);
            const bool link = is_link(n, k);
            std::printf("  n%zu -> n%zu%s;\n", i, c, link ? " [style=dashed]" : "");
            if (!seen[c]) {
                seen[c] = true;
                queue.push_back(c);
            }
        }
    }
    std::printf("}\n");
    return 0;
}

// Help, arguments and the checked image, then `command` on it.
int on_checked_image(const char *sub, const char *usage, int argc, char **argv,
                     int (*command)(const image_args &, const std::string &))
{
    if (wants_help(argc, argv)) {
        std::fputs(usage, stdout);
        return 0;
    }
    image_args args;
    int status = 2;
    std::string image;
    if (!parse_image_args(sub, argc, argv, args, status) || !load_checked(args, image, status))
        return status;
    return command(args, image);
}

} // namespace

int tree_command(int argc, char **argv)
{
    if (argc < 1 || !std::strcmp(argv[0], "--help") || !std::strcmp(argv[0], "-h")) {
        std::fputs(kTreeUsage, argc < 1 ? stderr : stdout);
        return argc < 1 ? 2 : 0;
    }
    const std::string sub = argv[0];
    if (sub == "build")
        return build(argc - 1, argv + 1);
    if (sub == "check")
        return check_command(argc - 1, argv + 1);
    if (sub == "dump")
        return on_checked_image("dump", kDumpUsage, argc - 1, argv + 1, dump);
    if (sub == "dot")
        return on_checked_image("dot", kDotUsage, argc - 1, argv + 1, dot);
    return trouble("tree " + sub, "unknown subcommand (try lumotool tree --help)");
}

} // namespace lumotool
