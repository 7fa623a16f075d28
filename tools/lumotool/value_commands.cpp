// lumotool vsans | uri: small questions answered by the library.
#include "commands.hpp"

#include <lumoboot.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace lumotool {

namespace {

const char kVsansUsage[] =
    "usage: lumotool vsans LIST\n"
    "\n"
    "Parses LIST, VSAN numbers and ranges such as 1-3,5,4095 (0 to 4095), into a\n"
    "permission mask and prints the library's listing of the permitted VSANs.\n";

const char kUriUsage[] =
    "usage: lumotool uri URI\n"
    "\n"
    "Parses URI, such as scp://user@host:22/path or bootflash:dir/file, into the\n"
    "library's URI record and prints its fields. The password is never shown:\n"
    "a set password prints as a fixed mask.\n";

bool is_help(int argc, char **argv)
{
    return argc >= 1 && (!std::strcmp(argv[0], "--help") || !std::strcmp(argv[0], "-h"));
}

bool parse_vsan(std::string_view text, unsigned &out)
{
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size() && out < 4096;
}

} // namespace

int vsans_command(int argc, char **argv)
{
    if (is_help(argc, argv)) {
        std::fputs(kVsansUsage, stdout);
        return 0;
    }
    if (argc != 1)
        return trouble("vsans", "give one list, such as 1-3,5,4095 (see lumotool vsans --help)");
    bmask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = 512;
    std::string_view rest = argv[0];
    if (rest.empty())
        return trouble("vsans", "empty list");
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (comma != std::string_view::npos && rest.empty())
            return trouble("vsans", "the list ends with a comma");
        const std::size_t dash = item.find('-');
        unsigned lo = 0, hi = 0;
        if (!parse_vsan(item.substr(0, dash), lo) ||
            (dash != std::string_view::npos && !parse_vsan(item.substr(dash + 1), hi)))
            return trouble("vsans", "bad item '" + std::string(item) + "' (VSANs are 0 to 4095)");
        if (dash == std::string_view::npos)
            hi = lo;
        if (lo > hi)
            return trouble("vsans", "bad range '" + std::string(item) + "': the first number is above the last");
        for (unsigned v = lo; v <= hi; ++v)
            mask.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
    }
    if (lumo_print_vsan_mask(&mask) < 0)
        return trouble("vsans", "the listing could not be printed");
    return 0;
}

int uri_command(int argc, char **argv)
{
    if (is_help(argc, argv)) {
        std::fputs(kUriUsage, stdout);
        return 0;
    }
    if (argc != 1)
        return trouble("uri", "give one URI (see lumotool uri --help)");
    uri_info info;
    std::memset(&info, 0, sizeof info);
    const int rc = lumo_xml_parse_uri(&info, argv[0]);
    if (rc != 0)
        return trouble("uri", "cannot parse '" + std::string(argv[0]) + "' (error " + std::to_string(rc) + ")");
    std::printf("type=%d\n", static_cast<int>(info.type));
    lumo_lib_dump_uri_info(&info);
    std::printf("\n");
    return 0;
}

} // namespace lumotool
