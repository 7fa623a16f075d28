// Start-up of the shell's tree: read, checked, load-walked and registered.
#include "tree_loading.hpp"

#include "files.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace lumosh {

namespace {

bool exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

default_tree_source system_default_tree()
{
    if (const char *substitute = std::getenv("LUMOSH_DEFAULT_TREE"); substitute && *substitute)
        return {substitute, nullptr};
    return {"/kova/etc/par/default/main_tree.par", lumo_default_parse_tree_unzip};
}

bool prepare_tree(const void *image, std::size_t size, int root, loaded_tree &out, std::string &error)
{
    lumo_image_fault fault{};
    if (lumo_tree_image_check(image, size, root, &fault) != 0) {
        error = std::string("invalid image: ") + fault.message;
        return false;
    }
    out.nodes.resize(size / sizeof(array_tree_node));
    std::memcpy(out.nodes.data(), image, size);
    out.root = root;
    // The check has ruled out paths deeper than the walk allows, so the walk
    // cannot end the process here.
    ntoh_array_tree(out.nodes.data(), root, 0);
    lumo_parse_tree_root_set(&out.nodes[static_cast<std::size_t>(root)]);
    return true;
}

bool load_tree(const std::string &path, int root, loaded_tree &out, std::string &error)
{
    std::string bytes;
    if (!lumotool::read_input(path, lumotool::image_limit, bytes, error))
        return false;
    out.path = path;
    return prepare_tree(bytes.data(), bytes.size(), root, out, error);
}

bool load_default_tree(const default_tree_source &source, int root, loaded_tree &out, std::string &error)
{
    if (!exists(source.path) && source.restore && exists(source.path + ".gz"))
        (void)source.restore(); // its failure shows as the file still missing
    if (!exists(source.path)) {
        error = "no tree image (the default tree is missing; give one with --tree FILE.par)";
        return false;
    }
    return load_tree(source.path, root, out, error);
}

} // namespace lumosh
